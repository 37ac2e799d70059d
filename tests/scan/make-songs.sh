#!/bin/sh
# Writes short songs with lame and ffmpeg, as users' files come, for the scan's tests of songs:
# CBR and VBR, stereo, joint stereo and mono, 22.05 to 48 kHz, free bitrate, ID3 2.3 tags (one
# with a cover), 2.4 tags, version 1 tags or none; and one song over 15 MiB. Names say whether
# the README's song starts find them: found-*.mp3 or other-*.mp3. Made again only when missing.
#   make-songs.sh <folder>
set -eu
dir=$1
stamp=$(cksum < "$0")  # made again when this script changes
[ -f "$dir/made" ] && [ "$(cat "$dir/made")" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
sox -n -r 44100 -c 2 -b 16 tone44.wav synth 1.2 sine 440 sine 660
sox -n -r 48000 -c 2 -b 16 noise48.wav synth 0.9 pinknoise vol 0.3
sox -n -r 22050 -c 1 -b 16 tone22.wav synth 1.5 sine 300
sox -n -r 32000 -c 2 -b 16 tone32.wav synth 1.0 sine 500 sine 900
convert -size 64x64 gradient:red-blue cover.jpg
q="--quiet"
# The five frame headers of the table: stereo, copyrighted, original, no CRC.
lame $q -b 128 -m s -c tone44.wav found-cbr128-44k-untagged.mp3
lame $q -b 96 -m s -c --resample 48 noise48.wav found-cbr96-48k-untagged.mp3
lame $q -b 80 -m s -c --resample 44.1 --id3v1-only --tt "Eighty" tone44.wav found-cbr80-44k-v1.mp3
lame $q -b 128 -m s -c --id3v1-only --tt "Forty-eight" noise48.wav found-cbr128-48k-v1.mp3
# ID3 2.3 tags (lame writes 2.3), with and without version 1 tags.
lame $q -V 4 --add-id3v2 --tt "Joint VBR" --ta "Someone" tone44.wav found-vbr-joint-44k-id3v23-v1.mp3
lame $q -V 6 --id3v2-only --tt "Mono VBR" tone22.wav found-vbr-mono-22k-id3v23.mp3
lame $q -b 64 -m j --id3v2-only --tt "Thirty-two" tone32.wav found-cbr64-joint-32k-id3v23.mp3
lame $q --freeformat -b 200 -m j --add-id3v2 --tt "Free" tone44.wav found-free-joint-44k-id3v23-v1.mp3
ffmpeg -v error -i noise48.wav -i cover.jpg -map 0 -map 1 -c:a libmp3lame -b:a 160k -c:v copy \
    -disposition:v attached_pic -id3v2_version 3 -write_id3v1 1 -metadata title="Cover" \
    found-ffmpeg-cover-48k-id3v23-v1.mp3
ffmpeg -v error -i tone22.wav -c:a libmp3lame -q:a 5 -id3v2_version 3 -metadata title="No v1" \
    found-ffmpeg-vbr-22k-id3v23.mp3
# Starts the table does not hold: an ID3 2.4 tag, joint stereo or mono with no ID3 2.3 tag.
ffmpeg -v error -i tone44.wav -c:a libmp3lame -b:a 128k -write_id3v1 1 -metadata title="Four" \
    other-ffmpeg-id3v24-v1.mp3
lame $q -b 128 -m j tone44.wav other-cbr128-joint-untagged.mp3
lame $q -V 5 -m m --id3v1-only --tt "Mono" tone22.wav other-vbr-mono-22k-v1.mp3
# Over 15 MiB: 320 kbit/s for 6 minutes 40 seconds, quickly encoded.
sox -n -r 44100 -c 2 -b 16 -t wav - synth 400 sine 440 sine 550 2>/dev/null |
    lame $q -b 320 -q 9 --add-id3v2 --tt "Long" - long-over-15mib.mp3
rm -f ./*.wav cover.jpg
echo "$stamp" > made
