#!/bin/sh
# Writes sound, music and video files for the scan's tests of whole finds: Ogg, WAV and AVI as
# ffmpeg and sox write them, a TGA as ImageMagick writes it, and files laid out field by field
# from their formats' documents where no tool here writes them (MIDI, XM, EMF, a WAV whose RIFF
# size is odd, a TGA 2.0 footer). Each is read back by another reader where one is installed.
# Names: <format>-<what>.<ext>; *-cut.* are streams whose last page lacks its end-of-stream
# flag (a stream cut before its last page). Made again only when missing.
#   make-sounds.sh <folder>
set -eu
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/work"
cd "$dir/work"

fail() { echo "make-sounds.sh: $*" >&2; exit 1; }
byte() { printf "\\$(printf %03o $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
be16() { byte $(($1 >> 8)); byte "$1"; }
be32() { be16 $(($1 >> 16 & 65535)); be16 $(($1 & 65535)); }
zeros() { head -c "$1" /dev/zero; }
size() { wc -c < "$1" | tr -d ' '; }
# Checks that ffprobe reads `file` as a stream of `codec`.
probe() {
    ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1" 2>/dev/null | grep -qx "$2" ||
        fail "ffprobe does not read $1 as $2"
}
# An Ogg file without its last page: its streams then end on pages without the end flag.
cut_last_page() {
    last=$(grep -obUa OggS "$1" | tail -1 | cut -d: -f1)
    head -c "$last" "$1" > "$2"
}

q="-v error -y"
# Ogg: Vorbis, Opus, and Theora video with Vorbis sound in one physical stream.
ffmpeg $q -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1.5" -ac 2 -c:a libvorbis -q:a 2 ../ogg-vorbis.ogg
ffmpeg $q -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=1.2" -c:a libopus -b:a 48k ../ogg-opus.opus
ffmpeg $q -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" -f lavfi -i "sine=frequency=300:duration=1" \
    -c:v libtheora -q:v 5 -c:a libvorbis -q:a 1 ../ogg-theora-vorbis.ogv
for f in ogg-vorbis.ogg ogg-opus.opus ogg-theora-vorbis.ogv; do
    cut_last_page "../$f" "../$(echo "$f" | sed 's/\./-cut./')"
done
probe ../ogg-vorbis.ogg vorbis
probe ../ogg-vorbis-cut.ogg vorbis
probe ../ogg-opus.opus opus
probe ../ogg-opus-cut.opus opus
probe ../ogg-theora-vorbis.ogv theora
probe ../ogg-theora-vorbis-cut.ogv theora

# WAV: 8-bit and 16-bit sounds of odd lengths as sox and ffmpeg write them.
sox -n -r 8000 -c 1 -b 8 -e unsigned-integer ../wav-sox-8bit-odd.wav synth 0.063375 sine 440
sox -n -r 11025 -c 1 -b 16 ../wav-sox-16bit.wav synth 0.1 sine 300
ffmpeg $q -f lavfi -i "sine=frequency=500:sample_rate=8000:duration=0.0625" -c:a pcm_u8 -af "atrim=end_sample=499" \
    ../wav-ffmpeg-8bit-odd.wav
# A WAV whose RIFF size is odd: its data chunk's pad byte follows it, counted in no size.
{
    printf 'RIFF'; le32 $((4 + 24 + 8 + 501)); printf 'WAVEfmt '; le32 16
    le16 1; le16 1; le32 8000; le32 8000; le16 1; le16 8
    printf 'data'; le32 501; tail -c +45 ../wav-sox-8bit-odd.wav | head -c 501
    byte 0
} > ../wav-odd-riff-size.wav
probe ../wav-sox-8bit-odd.wav pcm_u8
probe ../wav-sox-16bit.wav pcm_s16le
probe ../wav-ffmpeg-8bit-odd.wav pcm_u8
probe ../wav-odd-riff-size.wav pcm_u8
[ "$(size ../wav-odd-riff-size.wav)" = $((8 + 537 + 1)) ] || fail "wav-odd-riff-size.wav is not 546 bytes"

# AVI: Motion JPEG video, and video with 8-bit sound of an odd length.
ffmpeg $q -f lavfi -i "testsrc=size=32x24:rate=5:duration=1" -c:v mjpeg -q:v 5 ../avi-mjpeg.avi
ffmpeg $q -f lavfi -i "testsrc=size=32x24:rate=5:duration=0.6" -f lavfi -i "sine=sample_rate=8000:duration=0.6" \
    -c:v mjpeg -q:v 8 -c:a pcm_u8 -af "atrim=end_sample=4799" ../avi-mjpeg-pcm.avi
probe ../avi-mjpeg.avi mjpeg
probe ../avi-mjpeg-pcm.avi mjpeg

# MIDI, from the standard MIDI file document: two tracks whose end-of-track events have a delta
# time (01 and 20), and one of a single track whose event has none.
{
    printf 'MThd'; be32 6; be16 1; be16 2; be16 96
    printf 'MTrk'; be32 11; printf '\000\377\121\003\007\241\040\001\377\057\000'
    printf 'MTrk'; be32 15; printf '\000\300\000\000\220\074\100\140\200\074\100\040\377\057\000'
} > ../mid-delta-end-of-track.mid
{
    printf 'MThd'; be32 6; be16 0; be16 1; be16 480
    printf 'MTrk'; be32 22; printf '\000\220\100\100\203\140\200\100\100\000\220\103\100\201\160\200\103\100'
    printf '\000\377\057\000'
} > ../mid-one-track.mid
[ "$(size ../mid-delta-end-of-track.mid)" = $((14 + 8 + 11 + 8 + 15)) ] || fail "mid-delta-end-of-track.mid"
[ "$(size ../mid-one-track.mid)" = $((14 + 8 + 22)) ] || fail "mid-one-track.mid"

# XM, from the extended module document: one pattern, an instrument with one sample and a last
# instrument without samples (its header of 29 bytes has no sample header size).
{
    printf 'Extended Module: '; printf 'Whole finds test    '; byte 26; printf 'document            '
    le16 260; le32 276; le16 1; le16 0; le16 2; le16 1; le16 2; le16 1; le16 6; le16 125
    zeros 256
    le32 9; byte 0; le16 64; le16 128; head -c 128 /dev/zero | tr '\000' '\200'
    le32 263; printf 'Sine                  '; byte 0; le16 1; le32 40; zeros $((263 - 33))
    le32 128; le32 0; le32 0; byte 64; byte 0; byte 0; byte 128; byte 0; byte 0; printf 'sine sample           '
    for i in 0 1 2 3 4 5 6 7; do printf '\010\010\010\010\370\370\370\370'; done
    for i in 0 1 2 3 4 5 6 7; do printf '\370\370\370\370\010\010\010\010'; done
    le32 29; printf 'Empty                 '; byte 0; le16 0
} > ../xm-empty-last-instrument.xm
ffprobe -v error -show_entries format=format_name -of csv=p=0 ../xm-empty-last-instrument.xm | grep -q openmpt ||
    fail "xm-empty-last-instrument.xm is not read as a module"

# EMF, from the enhanced metafile document: the header, one record, the end-of-file record.
{
    le32 1; le32 88; le32 0; le32 0; le32 99; le32 99; le32 0; le32 0; le32 2645; le32 2645
    printf ' EMF'; le32 65536; le32 $((88 + 12 + 20)); le32 3; le16 1; le16 0
    le32 0; le32 0; le32 0; le32 1024; le32 768; le32 320; le32 240
    le32 17; le32 12; le32 1
    le32 14; le32 20; le32 0; le32 16; le32 20
} > ../emf-document.emf
[ "$(size ../emf-document.emf)" = 120 ] || fail "emf-document.emf is not 120 bytes"

# TGA: ImageMagick's uncompressed true-colour picture, then the TGA 2.0 extension area and footer
# after its pixels; and one with the footer alone right after them.
convert rose: -compress none tga.tga
pixels=$(size tga.tga)
{
    cat tga.tga
    le16 495; printf 'Whole finds test'; zeros $((41 - 16)); zeros 324; zeros 12; zeros 41; zeros 6
    printf 'ImageMagick'; zeros $((41 - 11)); zeros 3; zeros 4; le16 1; le16 1; zeros 4
    le32 0; le32 0; le32 0; byte 0
    le32 "$pixels"; le32 0; printf 'TRUEVISION-XFILE.'; byte 0
} > ../tga-extension-footer.tga
{
    cat tga.tga
    le32 0; le32 0; printf 'TRUEVISION-XFILE.'; byte 0
} > ../tga-footer.tga
[ "$(size ../tga-extension-footer.tga)" = $((pixels + 495 + 26)) ] || fail "the extension area is not 495 bytes"
for f in tga-extension-footer.tga tga-footer.tga; do
    [ "$(identify -format '%m %wx%h' "../$f")" = "TGA 70x46" ] || fail "identify does not read $f"
done

cd ..
rm -rf work
echo "$stamp" > made
