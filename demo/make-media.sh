#!/usr/bin/env bash
# Regenerates the twelve media files of the Lakeshore demonstration case under
# demo/assets/. Everything is drawn, typeset or spoken here from scratch: the
# case is fictional and so are its pictures, papers, recordings and film.
#
# Not needed to build or test the program (the generated files are committed);
# only to remake them. Debian packages:
#   imagemagick ffmpeg espeak-ng sox ghostscript fonts-dejavu-core
#
# Every random source is seeded, so a rerun with the same tool versions gives
# the same bytes.
set -euo pipefail
cd "$(dirname "$0")"

for tool in convert ffmpeg ffprobe espeak-ng sox gs; do
  command -v "$tool" >/dev/null || { echo "make-media.sh needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fonts=/usr/share/fonts/truetype/dejavu
SANS=$fonts/DejaVuSans.ttf
SANS_BOLD=$fonts/DejaVuSans-Bold.ttf
SERIF=$fonts/DejaVuSerif.ttf
SERIF_BOLD=$fonts/DejaVuSerif-Bold.ttf
SERIF_COND=$fonts/DejaVuSerifCondensed.ttf

mkdir -p assets/images assets/documents assets/audio assets/video

# ---------------------------------------------------------------- helpers

# Writes a JPEG without metadata, so reruns are byte-identical.
jpeg() {
  convert "${@:1:$#-1}" -strip -interlace none -sampling-factor 4:2:0 "${@: -1}"
}

# Seconds of a sound or video file, as a decimal.
duration_of() {
  ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"
}

# Speaks text from stdin with an espeak-ng voice into a 44.1 kHz stereo WAV.
speak() { # voice speed pitch out.wav
  espeak-ng -v "$1" -s "$2" -p "$3" -w "$work/speech-raw.wav" --stdin
  sox "$work/speech-raw.wav" -r 44100 -c 2 "$4" gain -n -3
}

# Encodes a WAV as constant bit rate MP3 of exactly the length that gives
# about target_bytes at 128 kbit/s, padding or cutting the end.
encode_mp3() { # in.wav title target_bytes out.mp3
  local seconds
  seconds=$(awk -v b="$3" 'BEGIN { printf "%.3f", (b - 200) / 16000 }')
  ffmpeg -v error -y -i "$1" -af "apad" -t "$seconds" \
    -map_metadata -1 -metadata title="$2" -metadata artist="Lakeshore demonstration case (fictional)" \
    -fflags +bitexact -flags:a +bitexact -id3v2_version 3 \
    -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 "$4"
}

# Ambient lake sound: slow swell of brown noise with lapping at the shore.
lake_ambience() { # seconds out.wav
  sox -R -n -r 44100 -c 2 "$work/swell.wav" synth "$1" brownnoise brownnoise \
    lowpass 500 tremolo 0.12 70 gain -n -26
  sox -R -n -r 44100 -c 2 "$work/lap.wav" synth "$1" pinknoise pinknoise \
    highpass 900 lowpass 3500 tremolo 0.45 90 gain -n -34
  sox -m "$work/swell.wav" "$work/lap.wav" "$2"
}

# A PostScript text page set: reads lines from stdin, wraps them at the given
# width and writes "(line) L" commands, with "P" marking a page break.
ps_text() { # wrap_width lines_per_page
  fold -s -w "$1" | sed -e 's/\\/\\\\/g' -e 's/(/\\(/g' -e 's/)/\\)/g' |
    awk -v per="$2" '{ print "(" $0 ") L"; if (++n % per == 0) print "P" }'
}

# Turns PostScript into PDF without dates or random ids in the file.
ps_to_pdf() { # in.ps out.pdf [extra gs options...]
  local in=$1 out=$2
  shift 2
  gs -q -dBATCH -dNOPAUSE -dSAFER --permit-file-read="$work/" -sDEVICE=pdfwrite \
    -dCompatibilityLevel=1.4 -dOmitInfoDate -dOmitID -dOmitXMP \
    -sOutputFile="$out" "$@" "$in"
}

# PostScript that draws a JPEG file unchanged (pdfwrite passes DCT data through).
ps_jpeg() { # file width height x y w h [gray|rgb]
  local space=DeviceRGB decode="0 1 0 1 0 1"
  if [ "${8:-rgb}" = gray ]; then space=DeviceGray; decode="0 1"; fi
  cat <<EOF
gsave /$space setcolorspace $4 $5 translate $6 $7 scale
<< /ImageType 1 /Width $2 /Height $3 /BitsPerComponent 8 /Decode [$decode]
   /ImageMatrix [$2 0 0 -$3 0 $3]
   /DataSource ($1) (r) file /DCTDecode filter >> image
grestore
EOF
}

image_width() { identify -format '%w' "$1"; }
image_height() { identify -format '%h' "$1"; }

# ---------------------------------------------------------------- pictures

# Planks: horizontal lines across a wall, one every `step` pixels.
planks() { # x1 x2 y1 y2 step
  local y d=""
  for ((y = $3; y <= $4; y += $5)); do d+="line $1,$y $2,$y "; done
  printf '%s' "$d"
}

# The lake, hills and sky behind the boathouse; reused by several scenes.
lake_backdrop() { # out.png sky_top sky_bottom water_top water_bottom seed
  convert -size 1700x600 gradient:"$2"-"$3" \
    \( -size 1700x467 gradient:"$4"-"$5" -seed "$6" -attenuate 0.9 +noise Gaussian \
       -motion-blur 0x25+0 \) -append -crop 1600x1067+50+0 +repage \
    -fill '#5f7a5a' -draw "polygon 0,600 0,470 180,430 420,455 640,410 900,440 1150,400 1400,445 1600,420 1600,600" \
    -fill '#4a6547' -draw "polygon 0,600 0,520 300,500 700,530 1000,505 1300,525 1600,500 1600,600" \
    -fill '#262626' -draw "polygon 0,640 520,640 520,660 0,655 polygon 1080,640 1600,640 1600,652 1080,660" \
    -fill '#9a9486' -draw "polygon 640,640 960,640 1010,760 590,760" \
    "$1"
}

make_boathouse_summer() {
  lake_backdrop "$work/summer-back.png" '#a9c9e2' '#eef1ec' '#6f8e97' '#2c4650' 3
  jpeg "$work/summer-back.png" \
    -fill '#3d5a3a' -draw "ellipse 120,560 90,70 0,360 ellipse 230,575 70,55 0,360 ellipse 1450,560 110,80 0,360" \
    -fill '#7b5a3c' -draw "polygon 520,640 520,450 800,330 1080,450 1080,640" \
    -stroke '#6a4a2e' -strokewidth 2 -draw "$(planks 522 1078 462 636 14)" -stroke none \
    -fill '#5c3f27' -draw "polygon 500,455 800,310 1100,455 1080,462 800,332 520,462" \
    -fill '#6a4c31' -draw "polygon 1080,640 1080,500 1240,540 1240,640" \
    -stroke '#594028' -strokewidth 2 -draw "$(planks 1082 1238 552 636 12)" -stroke none \
    -fill '#4b3320' -draw "polygon 1075,500 1245,535 1245,545 1075,510" \
    -fill '#2b1d12' -draw "rectangle 1140,570 1180,610" \
    -fill '#2b1d12' -draw "rectangle 640,480 960,640" \
    -fill '#8f7350' -draw "rectangle 652,490 948,640" \
    -stroke '#5a4128' -strokewidth 3 -draw "line 800,490 800,640" -stroke none \
    -fill '#d9d2c0' -draw "rectangle 760,380 840,430" -fill '#33281c' -draw "rectangle 770,390 830,422" \
    -fill '#c9c1ae' -draw "polygon 380,640 380,560 440,520 500,560 500,640" \
    -fill '#7a3a2a' -draw "polygon 370,562 440,505 510,562" \
    -fill '#3b2a1c' -draw "rectangle 425,600 455,640" \
    -fill '#5b3a24' -draw "polygon 620,842 940,842 900,858 660,858" \
    -stroke '#3a2616' -strokewidth 4 -draw "line 700,846 640,880 line 860,846 920,880" -stroke none \
    -fill '#2f3b4c' -draw "ellipse 780,828 14,18 0,360" -fill '#e0c9a6' -draw "circle 780,806 780,796" \
    -fill '#ffffff' -draw "rectangle 1300,620 1306,700" \
    -seed 17 -attenuate 0.45 +noise Gaussian -blur 0x0.7 \
    -modulate 100,70 -fill '#704214' -colorize 12% \
    -quality 90 assets/images/quillhaven-boathouse-summer-1957.jpg
}

make_ruins_morning() {
  lake_backdrop "$work/ruins-back.png" '#8d959b' '#d6d4cc' '#5d6b70' '#222c30' 5
  convert "$work/ruins-back.png" \
    \( -size 1600x1067 -seed 29 plasma:'#3a2a40'-'#1c3a2a' -blur 0x6 \) \
    \( -size 1600x1067 xc:black -fill white -draw "ellipse 900,820 420,90 -8,368" -blur 0x30 \) \
    -compose Over -composite \
    -fill '#6d6a62' -draw "rectangle 510,600 1090,650" \
    -fill '#4e4b45' -draw "rectangle 1080,610 1250,650" \
    -fill '#1b1714' -draw "polygon 530,600 600,560 700,585 780,540 880,590 960,560 1070,600 1240,610 1240,615 530,615" \
    -fill '#121010' -draw "rectangle 540,470 556,600 rectangle 690,440 706,600 rectangle 1060,500 1076,600 rectangle 880,520 896,600" \
    -stroke '#0e0c0b' -strokewidth 14 -draw "line 560,470 760,560 line 700,445 1010,585 line 1050,505 1240,600" \
    -strokewidth 9 -draw "line 600,600 640,520 line 930,600 990,515 line 1120,610 1180,545" -stroke none \
    -fill '#2a2622' -draw "polygon 600,640 640,600 1000,600 1040,640" \
    -fill '#c9c1ae' -draw "polygon 380,640 380,560 440,520 500,560 500,640" \
    -fill '#7a3a2a' -draw "polygon 370,562 440,505 510,562" \
    -fill '#3b2a1c' -draw "rectangle 425,600 455,640" \
    -fill '#1d1d1d' -draw "polygon 610,700 720,690 760,712 640,724" \
    \( -size 1600x1067 -seed 23 plasma:'#9a9a9a'-'#3a3a3a' -colorspace Gray -blur 0x14 \) \
    \( -size 1600x1067 xc:black -fill '#b0b0b0' -draw "polygon 560,560 1100,560 1600,200 1600,0 700,0" -blur 0x80 \) \
    -compose Screen -composite \
    -resize '2400x1600!' "$work/ruins.png"
  jpeg "$work/ruins.png" -seed 31 -attenuate 1.1 +noise Gaussian -blur 0x0.5 \
    -colorspace Gray -colorspace sRGB -fill '#5a4a3a' -colorize 8% \
    -quality 89 assets/images/boathouse-ruins-morning-after.jpg
}

make_shore_map() {
  jpeg -size 1200x850 xc:'#efe6cf' \
    -fill '#a9c8d8' -stroke '#4d6f80' -strokewidth 3 \
    -draw "path 'M 0,330 C 150,300 260,360 380,345 C 470,335 520,300 600,310 C 700,322 760,380 860,372 C 930,366 960,300 1010,290 C 1060,282 1120,330 1200,320 L 1200,850 L 0,850 Z'" \
    -stroke none -fill '#7fa36a' \
    -draw "ellipse 700,392 70,18 0,360 ellipse 790,400 60,16 0,360 ellipse 650,410 40,12 0,360" \
    -stroke '#5d7f4a' -strokewidth 2 -draw "$(for x in $(seq 620 14 840); do printf 'line %d,385 %d,372 ' "$x" "$((x + 4))"; done)" \
    -stroke '#3d2b1f' -strokewidth 2 -fill '#b98d5b' -draw "rectangle 470,300 520,330" \
    -fill '#d8cbb0' -draw "rectangle 440,285 460,300" \
    -fill '#8c8c8c' -draw "polygon 480,330 510,330 516,352 474,352" \
    -fill '#6e6e6e' -draw "rectangle 1000,250 1060,285 rectangle 1070,262 1100,285" \
    -fill '#8d6e4a' -draw "rectangle 1010,285 1040,300" \
    -fill '#444444' -draw "rectangle 80,300 200,318" \
    -stroke '#a03020' -strokewidth 3 -fill none -draw "line 505,360 1015,300" \
    -stroke '#a03020' -strokewidth 3 -draw "line 600,460 620,480 line 620,460 600,480" -stroke none \
    -fill '#2a2a2a' -font "$SERIF_BOLD" -pointsize 30 -annotate +40+60 'North shore of Lake Ardlemere' \
    -font "$SERIF" -pointsize 20 -annotate +40+92 'Sketch prepared for the Conservancy Board inquiry, December 1958 (not to scale)' \
    -pointsize 18 -annotate +70+290 'Town quay' -annotate +400+272 'Boathouse & cottage' \
    -annotate +640+440 'Reed beds' -annotate +960+240 'Sallow Point (pitch works)' \
    -annotate +630+505 'O. Brisk, punt, c. 11.40 pm' \
    -fill '#a03020' -annotate +600+300 'boat seen heading for the point' \
    -fill '#2a2a2a' -font "$SERIF_BOLD" -pointsize 44 -annotate +520+660 'LAKE  ARDLEMERE' \
    -stroke '#2a2a2a' -strokewidth 3 -draw "line 1100,800 1100,720" -stroke none \
    -fill '#2a2a2a' -draw "polygon 1088,735 1100,705 1112,735" -font "$SERIF_BOLD" -pointsize 24 -annotate +1091+700 'N' \
    -draw "rectangle 60,790 260,798" -fill '#efe6cf' -draw "rectangle 110,791 160,797 rectangle 210,791 259,797" \
    -fill '#2a2a2a' -font "$SERIF" -pointsize 16 -annotate +60+822 '0' -annotate +235+822 '800 yd' \
    -seed 41 -attenuate 0.25 +noise Gaussian \
    -quality 82 assets/images/ardlemere-north-shore-map.jpg
}

make_oil_sheen() {
  convert -size 1700x1067 gradient:'#33474e'-'#0e1a1f' \
    -seed 43 -attenuate 0.8 +noise Gaussian -motion-blur 0x18+0 -crop 1600x1067+50+0 +repage \
    \( -size 1600x1067 -seed 47 plasma:fractal -blur 0x9 -modulate 110,300 \) \
    \( -size 1600x1067 xc:black -fill white -draw "ellipse 620,640 640,260 -6,366" -blur 0x70 \) \
    -compose Overlay -composite \
    -fill '#536b3c' -draw "rectangle 0,0 1600,150" \
    -stroke '#6f8a4a' -strokewidth 3 -draw "$(for x in $(seq 0 11 1600); do printf 'line %d,150 %d,%d ' "$x" "$((x + (x % 7) - 3))" "$((40 + (x * 37) % 90))"; done)" \
    -stroke none -fill '#c8a85a' \
    -draw "$(for x in $(seq 560 46 1560); do printf 'ellipse %d,%d 26,14 0,360 ' "$x" "$((260 + (x - 560) / 12))"; done)" \
    -stroke '#6b5a30' -strokewidth 3 -draw "line 560,262 1560,345" -stroke none \
    -fill '#8a8478' -draw "polygon 0,1067 0,860 140,820 260,1067" \
    "$work/sheen.png"
  jpeg "$work/sheen.png" -seed 53 -attenuate 0.5 +noise Gaussian -blur 0x0.6 \
    -quality 88 assets/images/oil-sheen-off-the-slipway.jpg
}

make_drum_exhibit() {
  # the drum as a shaded cylinder: a horizontal gradient wrapped in a vertical strip
  convert -size 1400x1050 gradient:'#8c9a8f'-'#6e7a71' \
    -fill '#6b4f34' -draw "rectangle 0,780 1400,1050" \
    -fill '#4a3624' -draw "rectangle 0,780 1400,796" \
    \( -size 620x280 gradient:'#b0664a'-'#3a2218' -rotate 90 \
       \( +clone -flop \) +append +repage \
       -seed 59 -attenuate 1.2 +noise Gaussian \
       -fill '#1a1410' -draw "rectangle 0,110 560,126 rectangle 0,480 560,496" \
       -fill '#d9cfb8' -font "$SANS_BOLD" -pointsize 40 -gravity center \
       -annotate +0-30 'ARDLE P & T WORKS' -pointsize 34 -annotate +0+30 'THINNER' \
       -pointsize 24 -annotate +0+120 'KEEP FROM FLAME' -gravity northwest \
       \( -size 560x620 -seed 61 plasma:'#606060'-'#ffffff' -colorspace Gray -blur 0x5 \) \
       -compose Multiply -composite \) -geometry +420+170 -compose Over -composite \
    -fill '#1a120c' -draw "ellipse 700,172 280,40 0,360" \
    -fill '#0a0706' -draw "polygon 560,160 620,120 700,150 760,110 840,160 700,196" \
    -fill '#1c1610' -draw "ellipse 700,790 280,36 0,180" \
    -fill '#f1ead8' -draw "rectangle 1020,700 1360,870" \
    -stroke '#a03020' -strokewidth 2 -fill none -draw "rectangle 1030,710 1350,860" -stroke none \
    -fill '#222222' -font "$SERIF_BOLD" -pointsize 34 -annotate +1060+760 'EXHIBIT 7' \
    -font "$SERIF" -pointsize 22 -annotate +1060+800 'Store, N. wall, 15.10.58' -annotate +1060+832 'I. W.' \
    "$work/drum.png"
  jpeg "$work/drum.png" -seed 67 -attenuate 0.4 +noise Gaussian -blur 0x0.6 \
    -quality 87 assets/images/exhibit-7-thinner-drum.jpg
}
