# Sourced by the fixture makers: runs a table read on standard input, one line a file, its name
# and the command that writes it to $out (one folder up from the working folder), split by "|".
#   make_table <<'TABLE' ... TABLE
make_one() {
    name=$1
    shift
    out=../$name
    eval "$*"
}

make_table() {
    while IFS='|' read -r name command; do
        [ -n "$name" ] && make_one "$name" "$command"
    done
}
