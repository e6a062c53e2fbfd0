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

# sox seeds its noise and its dither from the clock unless told otherwise.
export SOX_OPTS=-R

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fonts=/usr/share/fonts/truetype/dejavu
SANS=$fonts/DejaVuSans.ttf
SANS_BOLD=$fonts/DejaVuSans-Bold.ttf
SERIF=$fonts/DejaVuSerif.ttf
SERIF_BOLD=$fonts/DejaVuSerif-Bold.ttf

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
# about target_bytes at 192 kbit/s, padding or cutting the end, and fades out.
encode_mp3() { # in.wav title target_bytes out.mp3
  local seconds fade_at
  seconds=$(awk -v b="$3" 'BEGIN { printf "%.3f", (b - 200) / 24000 }')
  fade_at=$(awk -v s="$seconds" 'BEGIN { printf "%.3f", s - 6 }')
  ffmpeg -v error -y -i "$1" -af "apad,afade=t=out:st=$fade_at:d=6" -t "$seconds" \
    -map_metadata -1 -metadata title="$2" -metadata artist="Lakeshore demonstration case (fictional)" \
    -fflags +bitexact -flags:a +bitexact -id3v2_version 3 \
    -c:a libmp3lame -b:a 192k -ar 44100 -ac 2 "$4"
}

# Ambient lake sound: slow swell of brown noise with lapping at the shore.
lake_ambience() { # seconds out.wav
  sox -n -r 44100 -c 2 "$work/swell.wav" synth "$1" brownnoise brownnoise \
    gain -12 lowpass 500 tremolo 0.12 70 gain -n -26
  sox -n -r 44100 -c 2 "$work/lap.wav" synth "$1" pinknoise pinknoise \
    gain -12 highpass 900 lowpass 3500 tremolo 0.45 90 gain -n -34
  sox -m "$work/swell.wav" "$work/lap.wav" "$2"
}

# PostScript text from stdin: wraps lines at `width` characters and writes
# "(line) L" per line ("(line) H" for a line starting with "# ", set as a
# heading; "(line) M" for one starting with "> ", set in Courier). With
# `per`, "P" follows every `per` lines; the caller ends the last page.
ps_text() { # width [per]
  fold -s -w "$1" | sed -e 's/\\/\\\\/g' -e 's/(/\\(/g' -e 's/)/\\)/g' |
    awk -v per="${2:-0}" '
      /^# / { print "(" substr($0, 3) ") H" }
      /^> / { print "(" substr($0, 3) ") M" }
      !/^[#>] / { print "(" $0 ") L" }
      per && ++n % per == 0 { print "P" }'
}

# Turns PostScript into PDF with its fonts embedded (the standard ones too,
# so every viewer shows the same glyphs) and without dates or random ids.
ps_to_pdf() { # in.ps out.pdf
  gs -q -dBATCH -dNOPAUSE -dSAFER --permit-file-read="$work/" -sDEVICE=pdfwrite \
    -dCompatibilityLevel=1.4 -dOmitInfoDate -dOmitID -dOmitXMP \
    -sOutputFile="$2" -c "<< /NeverEmbed [] >> setdistillerparams" -f "$1"
}

# PostScript that draws a JPEG file unchanged (pdfwrite passes DCT data through).
ps_jpeg() { # file x y width height [gray]
  local space=DeviceRGB decode="0 1 0 1 0 1" w h
  if [ "${6:-rgb}" = gray ]; then space=DeviceGray; decode="0 1"; fi
  w=$(identify -format '%w' "$1")
  h=$(identify -format '%h' "$1")
  cat <<EOF
gsave /$space setcolorspace $2 $3 translate $4 $5 scale
<< /ImageType 1 /Width $w /Height $h /BitsPerComponent 8 /Decode [$decode]
   /ImageMatrix [$w 0 0 -$h 0 $h]
   /DataSource ($1) (r) file /DCTDecode filter >> image
grestore
EOF
}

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

# One frame of the fire-spread reconstruction: the plan of the boathouse with
# the burning area (an MVG drawing) laid over it.
fire_frame() { # out.png time caption fire_mvg spill_mvg
  convert -size 640x420 xc:'#f3efe4' \
    -fill '#b9d3e0' -draw "rectangle 0,372 640,420" \
    -stroke '#3a3a3a' -strokewidth 3 -fill '#e4dccb' -draw "rectangle 170,150 470,360" \
    -fill '#d8cdb6' -draw "rectangle 170,80 470,150" \
    -fill '#cfcfcf' -draw "rectangle 280,360 360,410" \
    -stroke '#3a3a3a' -strokewidth 2 -fill '#8a5a3a' \
    -draw "circle 200,100 200,114 circle 232,100 232,114 circle 264,100 264,114 circle 200,130 200,144 circle 232,130 232,144 circle 264,130 264,144" \
    -fill '#f3efe4' -draw "rectangle 380,146 420,154" \
    -fill '#d0a020' -draw "circle 430,130 430,136" -stroke none \
    -fill '#8a8a8a' -draw "rectangle 520,300 600,350" \
    -fill '#555555' -font "$SANS" -pointsize 13 \
    -annotate +300+120 'store' -annotate +290+260 'boat hall' -annotate +286+404 'slipway' \
    -annotate +522+292 'cottage' -annotate +440+126 'lantern' -annotate +196+74 'thinner drums' \
    \( -size 640x420 xc:none -draw "$4" -blur 0x6 \) -compose Over -composite \
    \( -size 640x420 xc:none -draw "$5" -blur 0x2 \) -compose Over -composite \
    -fill '#222222' -font "$SANS_BOLD" -pointsize 20 -annotate +16+32 "$2" \
    -font "$SANS" -pointsize 15 -annotate +92+31 "$3" \
    -font "$SANS" -pointsize 11 -fill '#777777' -annotate +16+412 'Reconstruction, illustrative' \
    "$1"
}

make_fire_spread() {
  local flame="fill rgba(230,90,20,0.75)" core="fill rgba(200,30,10,0.9)"
  local glow="fill rgba(255,190,60,0.6)" spill="fill rgba(40,30,30,0.8)" none="fill none"
  fire_frame "$work/f01.png" "23:40" "a light is seen moving in the store" "$glow circle 300,110 300,122" "$none"
  fire_frame "$work/f02.png" "23:44" "first flames at the drum stack" "$flame circle 232,115 232,150" "$none"
  fire_frame "$work/f03.png" "23:48" "drums burst; the store is ablaze" \
    "$flame rectangle 172,82 468,150 $core circle 232,115 232,145" "$none"
  fire_frame "$work/f04.png" "23:52" "alarm bell; fire enters the hall" \
    "$flame rectangle 172,82 468,230 $core rectangle 180,90 400,150" \
    "$spill rectangle 300,150 312,372"
  fire_frame "$work/f05.png" "23:58" "burning thinner runs down the slipway" \
    "$flame rectangle 172,82 468,300 $core rectangle 176,86 468,200" \
    "$spill rectangle 296,150 316,410 ellipse 330,395 90,14 0,360 $flame ellipse 330,395 70,10 0,360"
  fire_frame "$work/f06.png" "00:06" "brigade arrives; the store has collapsed" \
    "$flame rectangle 172,82 468,358 $core rectangle 176,86 468,280" \
    "$spill ellipse 360,400 160,18 0,360 $flame ellipse 340,398 110,12 0,360"
  fire_frame "$work/f07.png" "00:40" "roof falls; the cottage is saved" \
    "$core rectangle 172,82 468,358" "$spill ellipse 380,402 220,20 0,360"
  fire_frame "$work/f08.png" "02:30" "fire out; film spreading to the reed beds" \
    "fill rgba(60,50,45,0.85) rectangle 172,82 468,358" \
    "$spill ellipse 420,404 260,18 0,360"
  convert -delay 120 "$work"/f0[1-7].png -delay 400 "$work/f08.png" -loop 0 \
    -colors 64 -layers OptimizeTransparency assets/images/fire-spread-reconstruction.gif
}

# ---------------------------------------------------------------- documents

# Prologue of an A4 page set for ps_text: L sets a line in the body font,
# H in the heading font, M in Courier; P ends the page with a footer naming
# the document and the page.
ps_prologue() { # body_font heading_font size leading footer
  cat <<EOF
%!PS-Adobe-3.0
<< /PageSize [595 842] >> setpagedevice
/body { /$1 findfont $3 scalefont setfont } def
/y 770 def /page 1 def
/line { 72 y moveto show /y y $4 sub def } def
/L { body line } def
/H { /$2 findfont $3 scalefont setfont line } def
/M { /Courier findfont $3 0.9 mul scalefont setfont line } def
/P { body 72 40 moveto ($5 - page ) show page 3 string cvs show
     showpage /y 770 def /page page 1 add def } def
EOF
}

make_brigade_report() {
  {
    ps_prologue Courier Courier-Bold 10 13 "Quillhaven Fire Brigade, incident 58/41"
    ps_text 74 54 <<'EOF'
# QUILLHAVEN VOLUNTEER FIRE BRIGADE
# INCIDENT REPORT No. 58/41

Premises:     Boathouse of the Quillhaven Rowing Club, north shore,
              Lake Ardlemere, with lean-to store at north end.
Owner:        Quillhaven Rowing Club (Hon. Treasurer Mr C. Fask).
Date:         Night of 14th-15th October 1958.
Officer i/c:  Station Officer B. Kettleby.
Report made:  16th October 1958.

# 1. CALL AND ATTENDANCE

11.52 p.m.  Alarm bell at the town quay rung by Mrs H. Vosk (keeper)
            and Miss O. Brisk (fisher).
11.55 p.m.  Crew assembled at station; 5 men and pump.
12.06 a.m.  Arrived at head of slipway. Store at north end already
            collapsed. Main hall well alight from the north end to the
            middle of the building. Burning liquid on the slipway and on
            the water for some 30 yards out.
12.10 a.m.  Two jets from hydrant at quay road, one to protect keeper's
            cottage, one onto the hall.
12.40 a.m.  Roof of hall fell in. Cottage saved with scorching only.
12.55 a.m.  Borrowed launch (Mr Drewe) used to work a third jet from
            the water.
2.30 a.m.   Fire out. Damping down till first light.
6.45 a.m.   Boom of straw bales laid across mouth of reed beds east of
            slipway at request of Conservancy bailiff.

# 2. STATE OF THE PREMISES

Building destroyed to its stone footing. Eleven boats on racks destroyed
or beyond repair; two older boats carried out by club members before the
roof fell and saved. Changing room and its contents destroyed.

In the store: six steel drums of 40 gallons, stencilled ARDLE P & T
WORKS, THINNER. Four split at the seams, two with bungs blown out. Strong
smell of solvent at the scene. Residue of a dark oily liquid on the floor and down
the slipway. I was not told before the fire that such drums were kept in
the store and there is no record of them at the station.

Storm lantern (paraffin) found in the ash below its hook inside the store
door, glass cracked. Keeper states that she put it out at about 9 p.m.

# 3. PRELIMINARY VIEW

The fire appears to have begun in the store. On the appearance of the
ruins on the morning of the 15th, the likeliest place of origin is near
the lantern hook inside the store door, where the door frame is burnt
through at low level. The burning of the drums would account for the
speed of the fire and for the liquid on the water.

This view is preliminary only. Samples have been taken by the county
analyst (Dr I. Wendmark) and her findings should be preferred on the
question of where the fire began. The constabulary (Const. M. Ostrand) has
the scene in charge and holds the keys.

# 4. INJURIES

None.

# 5. REMARKS

The storage of solvent in drums in a timber building used by the public
is a serious hazard, and I recommend that the Conservancy Board be asked
to forbid it in all boathouses on the lake. The hydrant at the quay road
gave good pressure throughout.

Signed:  B. Kettleby, Station Officer.
EOF
    echo "P"
  } >"$work/brigade.ps"
  ps_to_pdf "$work/brigade.ps" assets/documents/fire-brigade-incident-report.pdf
}

# A bar chart of char depth along the north end of the store, in PostScript.
ps_char_depth_chart() {
  cat <<'EOF'
/Times-Bold findfont 12 scalefont setfont
72 770 moveto (Figure 1. Depth of charring along the north wall and the door, in millimetres) show
/Times-Roman findfont 9 scalefont setfont
0.2 setgray 1 setlinewidth
100 450 moveto 100 740 lineto stroke
100 450 moveto 520 450 lineto stroke
0 10 50 {
  dup 5.6 mul 450 add /yy exch def
  94 yy moveto 100 yy lineto stroke
  dup 10 lt { 86 } { 81 } ifelse yy 3 sub moveto 2 string cvs show
} for
/bars [38 41 36 29 22 18 14 12 9 11] def
/names [(W1) (W2) (W3) (W4) (W5) (W6) (W7) (D1) (D2) (D3)] def
0 1 9 {
  /i exch def
  /x 110 i 40 mul add def
  bars i get 5.6 mul /h exch def
  i 4 lt { 0.55 0.25 0.15 setrgbcolor } { i 7 lt { 0.7 0.55 0.4 setrgbcolor } { 0.45 0.45 0.55 setrgbcolor } ifelse } ifelse
  x 450 28 h rectfill
  0 setgray x 8 add 438 moveto names i get show
  x 7 add 450 h add 4 add moveto bars i get 3 string cvs show
} for
/Times-Roman findfont 10 scalefont setfont
0.55 0.25 0.15 setrgbcolor 110 410 10 10 rectfill 0 setgray 126 411 moveto (W1-W4: along the drum stack) show
0.7 0.55 0.4 setrgbcolor 110 394 10 10 rectfill 0 setgray 126 395 moveto (W5-W7: rest of the north wall) show
0.45 0.45 0.55 setrgbcolor 110 378 10 10 rectfill 0 setgray 126 379 moveto (D1-D3: door frame, D2 below the lantern hook) show
72 340 moveto (Measured on 15 and 16 October 1958 with a depth gauge at the points marked on the plan in Appendix A.) show
72 326 moveto (Charring is deepest where a fire burned longest and hottest; it falls away steadily from the drum stack towards the door.) show
EOF
}

make_analyst_report() {
  jpeg assets/images/exhibit-7-thinner-drum.jpg -resize 1100x825 -quality 86 "$work/exhibit.jpg"
  {
    ps_prologue Times-Roman Times-Bold 11 14.5 "Ardle County Public Analyst, report L/58/213"
    ps_text 94 48 <<'EOF'
# ARDLE COUNTY PUBLIC ANALYST
# Report L/58/213: fire at the boathouse of the Quillhaven Rowing Club

To: Constable M. Ostrand, Ardle County Constabulary, Quillhaven.
Copy to: the Clerk, Lake Ardlemere Conservancy Board.
Date: 7th November 1958.
Analyst: Dr Ilse Wendmark, Public Analyst for the County.

# 1. Instructions
On the 15th October 1958 I was asked by the constabulary to examine the remains of the store at the north end of the boathouse, to identify the contents of six drums found there, to examine a paraffin storm lantern, and to say, if I could, where the fire began. On the 16th I was also asked to sample a film on the water east of the slipway.

# 2. Samples
Twenty-three samples were taken between the 15th and the 17th October and carried sealed to the county laboratory. Their places are marked on the plan in Appendix A. The principal samples are:
> S1-S6    residue from drums 1 to 6 (drum 3 is Exhibit 7)
> S7-S10   floor deposits between the drum stack and the door
> S11      wick and reservoir contents of the storm lantern
> S12-S14  charred timber from the door frame below the lantern hook
> S15-S19  film and water from the lake, slipway to reed beds
> S20-S23  control samples of thinner and paraffin from the works
>          and from the keeper's own can

# 3. Results
The residue in all six drums is a light coal-tar naphtha of the kind sold as pitch thinner. Its boiling range and its odour match the control sample of the thinner stocked by the Ardle Pitch and Timber Works (S20) and do not match paraffin. The floor deposits S7 to S10 contain the same naphtha in quantities that fall away from the drum stack towards the door.

The film on the lake (S15 to S19) is the same naphtha, partly weathered, with tarry matter from burnt timber. Its spread from the slipway eastward agrees with the drift of the water in the bay.

The lantern reservoir (S11) held less than a teaspoon of paraffin, which agrees with the keeper's can (S22). A nearly empty reservoir is what one finds in a lantern that burned until it was dry; it is also what one finds in a lantern that was filled with little oil and put out. The examination cannot tell the two apart. The wick was charred along its whole length, as it would be in any fire of this heat.

The door frame below the lantern hook (S12 to S14) is charred to between nine and eleven millimetres. The north wall behind the drum stack is charred to as much as forty-one millimetres. The measurements are set out in Figure 1.

# 4. Opinion
(a) The drums held pitch thinner from the works' stock.
(b) The film on the lake is that thinner and comes from the drums.
(c) The fire burned longest and hottest at the drum stack. In my opinion the first fuel to burn was thinner vapour at or near the drums, and not timber at the lantern hook. A fire that began at the hook would have left its deepest charring there.
(d) I cannot say what lit the vapour. A lamp, a match, a spark or a deliberate act would each leave the same traces once the drums had burned. Nothing in the samples points to one rather than another.
(e) Thinner vapour is heavier than air and would have gathered along the floor of a closed store. A naked light carried into the store at floor level, or a lantern left alight, could have lit it.

I. Wendmark, Public Analyst.
EOF
    echo "P"
    ps_char_depth_chart
    echo "P"
    cat <<'EOF'
/Times-Bold findfont 12 scalefont setfont
72 770 moveto (Plate 1. Exhibit 7, drum 3 of 6, as received at the laboratory) show
EOF
    ps_jpeg "$work/exhibit.jpg" 72 380 451 338
    cat <<'EOF'
/Times-Roman findfont 10 scalefont setfont
72 360 moveto (The lid seam is split open by heat; the works' stencil is legible under the soot. Photograph taken 15 October 1958.) show
EOF
    echo "P"
  } >"$work/analyst.ps"
  ps_to_pdf "$work/analyst.ps" assets/documents/county-analyst-report-residue.pdf
}

# Prologue of the newspaper pages (A3): five columns whose text flows from
# one to the next; a page sets `tops` (where each column starts) first.
ps_newspaper_prologue() {
  cat <<'EOF'
%!PS-Adobe-3.0
<< /PageSize [842 1191] >> setpagedevice
/cols [36 193 350 507 664] def
/fitfont { % string font size width -> string, with the font scaled to fit
  /fw exch def /fs exch def /fn exch def
  fn findfont fs scalefont setfont dup stringwidth pop dup fw gt
  { fw exch div fs mul fn findfont exch scalefont setfont } { pop } ifelse
} def
/bottoms [44 44 44 142 142] def /lead 12 def
/startcols { /tops exch def /col 0 def /y tops 0 get def } def
/emit { col 5 lt { cols col get y moveto show /y y lead sub def
          y bottoms col get lt { /col col 1 add def col 5 lt { /y tops col get def } if } if }
        { pop } ifelse } def
/L { /Times-Roman findfont 10 scalefont setfont emit } def
/H { /Times-Bold 11.5 142 fitfont emit } def
/M { /Courier findfont 8.2 scalefont setfont emit } def
/P { showpage } def
/centre { /yy exch def dup stringwidth pop 842 exch sub 2 div yy moveto show } def
/rule { /yy exch def 36 yy moveto 806 yy lineto stroke } def
/masthead { % issue-line
  /Times-Bold findfont 56 scalefont setfont (THE QUILLHAVEN GAZETTE) 1092 centre
  /Times-Italic findfont 13 scalefont setfont (and Lake Ardlemere Advertiser) 1072 centre
  1.6 setlinewidth 1062 rule 0.6 setlinewidth 1058 rule
  /Times-Roman findfont 10 scalefont setfont 1046 centre
  0.6 setlinewidth 1040 rule
} def
/headline { % subhead head
  /Times-Bold 38 770 fitfont 1000 centre
  /Times-Italic findfont 16 scalefont setfont 976 centre
  0.6 setlinewidth 966 rule
} def
/photocaption { /Times-Italic findfont 9 scalefont setfont 36 exch moveto show } def
/advert { % lines x y w h: a ruled box with centred lines
  /ah exch def /aw exch def /ay exch def /ax exch def
  1.2 setlinewidth ax ay aw ah rectstroke
  /ly ay ah add 22 sub def
  { /Times-Bold 12 aw 10 sub fitfont dup stringwidth pop aw exch sub 2 div ax add ly moveto show
    /ly ly 15 sub def } forall
} def
EOF
}

# Lake steamer times, set as a table to fill a column.
steamer_table() {
  echo "# LAKE STEAMER SERVICE"
  echo "Winter times from 1st November. Quay, Sallow Point, Ardle Bridge."
  local hour
  for hour in 7 8 9 10 11 12 13 14 15 16 17 18; do
    printf '> %02d.%02d  %02d.%02d  %02d.%02d\n' "$hour" 15 "$hour" 35 "$((hour + 1))" 5
  done
  echo ""
}

# A week of weather readings, made up from the day numbers, for a column.
weather_table() { # first_day month
  echo "# THE WEATHER AT QUILLHAVEN"
  echo "Readings at the quay for the past week."
  echo "> Day   Max  Min  Rain  Lake"
  local day
  for ((day = $1; day < $1 + 7; day++)); do
    printf '> %2d %s %3d  %3d  %4.2f  %+d in\n' "$day" "$2" "$((48 + (day * 7) % 9))" \
      "$((36 + (day * 5) % 7))" "$(awk -v d="$day" 'BEGIN { printf "%.2f", (d * 13 % 17) / 20 }')" "$(((day * 3) % 5 - 2))"
  done
  echo ""
}

newspaper_page_one() {
  cat <<'EOF'
(No. 3,412          FRIDAY, OCTOBER 17, 1958          PRICE TWOPENCE) masthead
(Rowing club loses eleven boats - burning spirit on the lake) (BOATHOUSE DESTROYED IN NIGHT FIRE) headline
EOF
  ps_jpeg "$work/news-ruins.jpg" 36 652 456 304 gray
  echo "(The boathouse at first light on Wednesday: only the footing and the slipway remain.) 640 photocaption"
  echo "[620 620 620 956 956] startcols"
  ps_text 31 <<'EOF'
# FIRE ON THE NORTH SHORE
By our reporter, PELL ASHGROVE
The boathouse of the Quillhaven Rowing Club, a landmark of the north shore for more than fifty years, was destroyed by fire late on Tuesday night. Eleven boats, among them the racing eight bought by the club only this summer, were lost with the building.
The alarm was given shortly before midnight by Mrs Harriet Vosk, the club's keeper, and Miss Ottilie Brisk, who was fishing in the bay and rowed to the quay to ring the bell. By the time the brigade arrived, the store at the north end of the building had fallen in and the hall was burning from end to end.
Station Officer Kettleby and his men worked from the quay road and from a launch lent by Mr Drewe of the boatyard. They saved the keeper's cottage but could do nothing for the boathouse, whose roof fell in a little before one o'clock. The fire was out by half past two.
Witnesses speak of a river of burning liquid that ran down the slipway and spread across the water, lighting up the bay as far as Sallow Point. Drums of spirit are understood to have been kept in the store. Members of the club carried two of the older boats out of the hall before the heat drove them back.
Nobody was hurt. The constabulary are making enquiries, and samples have been taken by the county analyst. Mrs Vosk, who has kept the boathouse since 1949, told the Gazette that she had made her round at nine o'clock and found all in order.
The club's captain said yesterday that the club would row again next season, if it had to borrow every boat on the lake to do it.

# DEAD FISH IN THE REED BEDS
Eel fishers working the beds east of the slipway report a film on the water since the fire and a number of dead perch among the reeds. The Conservancy bailiff has asked the brigade to lay a boom of straw across the mouth of the beds, and says the Board will watch the water closely.

# CHURCH HALL APPEAL
The vicar of St Brannoc's thanks all who gave to the roof appeal, which now stands at four hundred and twelve pounds. A whist drive will be held in the hall on Saturday week.

EOF
  { steamer_table; weather_table 8 Oct; } | ps_text 31
  ps_text 31 <<'EOF'
# LETTERS TO THE EDITOR
Sir, - May I, through your columns, thank the men of the fire brigade, who turned out at midnight and worked until dawn in the cold to save what could be saved on the north shore. Quillhaven is fortunate in its volunteers. - Yours, etc., A MEMBER.
Sir, - The lamps on the quay road have been out for a fortnight. Is the council waiting for somebody to fall into the lake? - Yours, etc., RATEPAYER.

# HARVEST SUPPER
The harvest supper of the Lakeside Women's Institute raised nineteen pounds for the cottage hospital. Mrs Drewe's plum cake was again much admired.
EOF
  cat <<'EOF'
[(DREWE'S BOATYARD) (Repairs - Varnish - Oars) (Sallow Road, Quillhaven)] 507 44 142 90 advert
[(THE HERON TEA ROOMS) (On the quay) (Open daily till six)] 664 44 142 90 advert
P
EOF
}

newspaper_page_two() {
  cat <<'EOF'
(No. 3,414          FRIDAY, OCTOBER 31, 1958          PRICE TWOPENCE) masthead
(Fishers ask who will pay for the damage to the reed beds) (CLUB RAISED FIRE COVER WEEKS BEFORE BLAZE) headline
EOF
  ps_jpeg "$work/news-sheen.jpg" 36 652 456 304 gray
  echo "(The film on the water east of the slipway, held by the brigade's boom of straw.) 640 photocaption"
  echo "[620 620 620 956 956] startcols"
  ps_text 31 <<'EOF'
# COVER NEARLY TREBLED
By our reporter, PELL ASHGROVE
The fire cover on the boathouse of the Quillhaven Rowing Club was raised from eleven hundred pounds to three thousand pounds in September, three weeks before the building was destroyed, the Gazette has learned.
The proposal to the Greyfold Mutual Assurance Society was signed by the club's honorary treasurer, Mr Corwin Fask. Asked about it this week, Mr Fask said that the increase was made to cover the new racing eight, bought in June, and that it was a matter of ordinary prudence.
Members of the committee to whom the Gazette has spoken say that they did not discuss the increase, and that they knew nothing of the drums found in the store after the fire. The drums, six in number, are understood to have come from the Ardle Pitch and Timber Works at Sallow Point, of which Mr Fask is yard manager.
The club's claim was lodged on the 20th of this month. An assessor for the society visited the ruins last Friday. The society would say only that the claim is under consideration.
The Lake Ardlemere Conservancy Board meets on Tuesday, and it is expected that members will be asked to hold a public inquiry into the fire and into the spill of spirit on the lake.

# WHO WILL PAY?
Four families who fish the reed beds for eels have written to the Board asking who will make good their losses. Mrs Ottilie Brisk, whose family has fished the beds for three generations, said that the eels had gone from the east beds and that nobody could tell her when they would come back.

# CORRECTION
In our issue of the 17th we described the drums kept in the boathouse store as containing petrol. We are informed that they contained pitch thinner. We regret the error.

EOF
  { steamer_table; weather_table 22 Oct; } | ps_text 31
  ps_text 31 <<'EOF'
# LETTERS TO THE EDITOR
Sir, - Your report of the fire speaks of drums of spirit in the club store. Were the members told? I was not, and I have rowed from that boathouse for thirty years. - Yours, etc., OLD OAR.
Sir, - Every fisher on the lake knows what a film of spirit does to the eels. Who is to answer for it? - Yours, etc., EAST BEDS.

# FOOTBALL
Quillhaven Athletic 3, Ardle Bridge 1. A fine second half, with two goals from young Pellow, lifted the Athletic to third place in the Lake League.
EOF
  cat <<'EOF'
[(QUILLHAVEN PICTURE HOUSE) (This week: The Long Reach) (Nightly at 7.30)] 507 44 142 90 advert
[(MARRABLE'S CREOSOTE) (For fences, sheds and boats) (Sallow Point Works)] 664 44 142 90 advert
P
EOF
}

newspaper_page_three() {
  cat <<'EOF'
(No. 3,419          FRIDAY, DECEMBER 5, 1958          PRICE TWOPENCE) masthead
(Analyst's evidence on the second day - cause of ignition still unknown) (INQUIRY HEARS FIRE BEGAN AT DRUM STACK) headline
EOF
  ps_jpeg "$work/news-map.jpg" 36 634 456 322
  echo "(The sketch map put before the inquiry, showing the shore from the quay to Sallow Point.) 622 photocaption"
  echo "[602 602 602 956 956] startcols"
  ps_text 31 <<'EOF'
# THE SECOND DAY
By our reporter, PELL ASHGROVE
The fire that destroyed the rowing club's boathouse began among the drums of thinner in the store and not, as was first thought, at the keeper's lantern, the county analyst told the Conservancy Board's inquiry on Wednesday.
Dr Ilse Wendmark said that the charring of the north wall was four times as deep behind the drums as at the door where the lantern hung. A fire that started at the lantern, she said, would have left its mark there first and deepest.
Pressed by counsel for the Sallow Point works, Dr Wendmark agreed that she could not say what had lit the vapour from the drums. A lantern, a match or a deliberate act would all leave the same traces once the drums had burned.
Earlier the keeper, Mrs Harriet Vosk, repeated that she had put the lantern out at nine o'clock. She said she had objected in writing to the drums being kept in the store, and produced a copy of her letter to the committee, dated the 14th of August.
Mrs Ottilie Brisk, who gave the alarm, told the Board that she saw a small light moving in the store at about twenty minutes to twelve, and heard a boat pulling away towards Sallow Point. Asked whether the light could have been the lantern, she said that it moved, and lanterns on hooks do not.
The inquiry continues today, when the Board will hear Mr Corwin Fask, the works' foreman, and the assessor for the Greyfold Mutual Assurance Society.

# A BAN ON SOLVENTS?
Members of the Board are understood to favour a rule forbidding the storage of works solvents in any boathouse on the lake. The works at Sallow Point has said that it will build a proper store of its own.

EOF
  { steamer_table; weather_table 26 Nov; } | ps_text 31
  ps_text 31 <<'EOF'
# THE FIRST DAY
On Tuesday the Board heard Constable Ostrand, who described her enquiries on the shore and at Sallow Point, and Station Officer Kettleby, who said he would defer to the analyst on where the fire began. The constable said a works skiff had been found wet on the morning after the fire, but that the night watchman had said he used it himself.

# ICE ON THE UPPER LAKE
The bailiff warns that thin ice has formed in the bays above Ardle Bridge and that no one should venture on it until the Board gives notice.
EOF
  cat <<'EOF'
[(ARDLE BRIDGE GARAGE) (Repairs and petrol) (Telephone Ardle 212)] 507 44 142 90 advert
[(CHRISTMAS BAZAAR) (Assembly Rooms) (Saturday 13th, 2 p.m.)] 664 44 142 90 advert
P
EOF
}

# Ages a typeset page into a scan: yellowed, grainy, slightly skewed paper.
scan_page() { # in.png seed out.jpg
  jpeg "$1" -colorspace sRGB \
    \( +clone -fill '#eadcb8' -colorize 100% -seed "$2" -attenuate 0.6 +noise Multiplicative -blur 0x1.2 \) \
    -compose Multiply -composite -compose Over \
    -seed "$(($2 + 1))" -attenuate 1.6 +noise Gaussian -blur 0x0.6 \
    -background '#2e2e2e' -rotate 0.3 -gravity center -extent 3560x5020 \
    -quality 83 "$3"
}

make_gazette() {
  jpeg assets/images/boathouse-ruins-morning-after.jpg -resize 1200x800 -colorspace Gray -quality 90 "$work/news-ruins.jpg"
  jpeg assets/images/oil-sheen-off-the-slipway.jpg -resize 1200x800 -colorspace Gray -quality 90 "$work/news-sheen.jpg"
  jpeg assets/images/ardlemere-north-shore-map.jpg -resize 1200x -quality 90 "$work/news-map.jpg"
  {
    ps_newspaper_prologue
    newspaper_page_one
    newspaper_page_two
    newspaper_page_three
  } >"$work/gazette.ps"
  gs -q -dBATCH -dNOPAUSE -dSAFER --permit-file-read="$work/" -sDEVICE=png16m -r300 \
    -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile="$work/gazette-%d.png" "$work/gazette.ps"
  local page
  {
    echo "%!PS-Adobe-3.0"
    for page in 1 2 3; do
      scan_page "$work/gazette-$page.png" "$((70 + page * 2))" "$work/gazette-$page.jpg"
      echo "<< /PageSize [854 1204] >> setpagedevice"
      ps_jpeg "$work/gazette-$page.jpg" 0 0 854 1204
      echo "showpage"
    done
  } >"$work/gazette-scan.ps"
  ps_to_pdf "$work/gazette-scan.ps" assets/documents/quillhaven-gazette-october-1958.pdf
}

# ---------------------------------------------------------------- sound

# Voices of the case (espeak-ng voice+variant, words per minute, pitch).
NARRATOR=(en-gb-x-rp+m3 150 40)
BRISK=(en-gb-x-gbclan+f4 145 55)
VOSK=(en-gb+f2 140 45)
WENDMARK=(en-gb-x-rp+f5 155 50)
CHAIR=(en-gb-x-rp+m1 145 35)
COUNSEL=(en-gb+m4 160 45)

# Appends one spoken passage (stdin) and a pause to the list named `track`.
say() { # voice speed pitch pause_seconds
  local n=${#track[@]}
  speak "$1" "$2" "$3" "$work/part-$n.wav"
  sox -n -r 44100 -c 2 "$work/gap-$n.wav" trim 0 "$4"
  track+=("$work/part-$n.wav" "$work/gap-$n.wav")
}

# Joins the passages of `track` and lays them over a bed of sound, starting
# `lead_in` seconds in.
voice_over() { # bed.wav lead_in out.wav
  sox "${track[@]}" "$work/voices.wav"
  sox "$work/voices.wav" "$work/voices-late.wav" pad "$2" 0
  sox -m -v 1 "$work/voices-late.wav" -v 1 "$1" "$3"
}

make_brisk_statement() {
  track=()
  say "${NARRATOR[@]}" 1.2 <<'EOF'
Statement of Ottilie Brisk, eel fisher, of Reed Cottage, Quillhaven, taken by Constable Ostrand on the sixteenth of October, nineteen fifty-eight. This is a reading made for a fictional demonstration case; the people and places in it are invented.
EOF
  say "${BRISK[@]}" 1.0 <<'EOF'
My name is Ottilie Brisk. I fish the reed beds east of the club slipway for eels, as my father did, and his father. On Tuesday night, the fourteenth, I went out in my punt at about half past ten to see to my lines. The water was flat and there was no moon to speak of, but the sky was clear and I could see the shore well enough.
I was lying about two hundred yards off the slipway, in towards the beds. I heard the church clock strike the three quarters, and a little after that I saw a light in the store at the north end of the boathouse. It was a small light, yellowish, and it was moving. It went along the wall, and stopped, and went back again. I thought it was Mrs Vosk doing her round late, and I thought no more of it.
Then I heard oars. Not mine. A boat pulled away from the north end of the boathouse, from the little landing by the store, without a light. I could not see who was in it. It went off across the bay towards Sallow Point, and I heard the oars for a good while, because sound carries on the water at night.
A few minutes after that I saw a glow in the store window, and then flames. It went up very fast. I have never seen wood burn like it. I pulled for the quay as hard as I could and rang the bell, and Mrs Vosk came running down from her cottage in her coat, and she rang it with me. She asked me if I had seen anybody and I told her about the boat.
I did not see the lantern on its hook. From where I was I could not have seen the hook. The light I saw was moving, and it was low down, near the floor, not up by the door. I am sure of the time because of the clock.
In the morning there was a film on the water all along the beds, and by Thursday there were dead perch in the reeds, and eels. I have not taken an eel from the east beds since.
This statement has been read over to me and it is true.
EOF
  say "${NARRATOR[@]}" 1.0 <<'EOF'
Signed, Ottilie Brisk. Witnessed, Mirela Ostrand, Constable.
EOF
  lake_ambience 190 "$work/lake.wav"
  voice_over "$work/lake.wav" 3 "$work/statement.wav"
  encode_mp3 "$work/statement.wav" "Ottilie Brisk, statement" 4314219 \
    assets/audio/ottilie-brisk-witness-statement.mp3
}

# The murmur of a hall: low pink noise with a slow drift.
room_tone() { # seconds out.wav
  sox -n -r 44100 -c 2 "$2" synth "$1" pinknoise pinknoise \
    gain -12 lowpass 1200 tremolo 0.05 30 gain -n -36
}

make_inquiry_day_two() {
  track=()
  say "${NARRATOR[@]}" 1.2 <<'EOF'
Lake Ardlemere Conservancy Board. Public inquiry into the fire at the boathouse of the Quillhaven Rowing Club and the pollution of the lake that followed it. Second day, the third of December, nineteen fifty-eight, in the assembly rooms at Quillhaven. Passages read from the shorthand note. This is a reading made for a fictional demonstration case; the people and places in it are invented.
EOF
  say "${CHAIR[@]}" 0.8 <<'EOF'
We resume. Mrs Vosk, you are the keeper of the boathouse. Will you tell the Board what you did on the evening of the fourteenth of October?
EOF
  say "${VOSK[@]}" 1.0 <<'EOF'
I made my last round at about nine o'clock, sir. I went through the hall and looked at the racks, and I went into the store. Everything was as it should be. I turned the lantern down and blew it out, and I hung it back on its hook, and I locked the store door and the hall doors, and I went home to the cottage. I was in bed by ten.
EOF
  say "${COUNSEL[@]}" 0.8 <<'EOF'
Mrs Vosk, are you quite sure that you put the lantern out? It was a cold night. Might you not have left it turned low, to keep the frost off the varnish?
EOF
  say "${VOSK[@]}" 1.0 <<'EOF'
No, sir. I never left a light in that store, not once those drums came. I wrote to the committee about the drums in August. I said they were a danger to the building and to the boats, and I was told it was only for a few weeks and that Mr Fask had arranged it. I have the copy of my letter here.
EOF
  say "${CHAIR[@]}" 0.8 <<'EOF'
Thank you. The letter will be put in. Miss Brisk, will you come forward. You were on the water that night?
EOF
  say "${BRISK[@]}" 1.0 <<'EOF'
I was, sir. About two hundred yards off the slipway, seeing to my lines. I heard the church clock strike the three quarters, and after that I saw a light in the store. It was moving, low down, along the wall. Then I heard a boat go off from the store end without a light, towards Sallow Point. A few minutes later the window was full of fire.
EOF
  say "${COUNSEL[@]}" 0.8 <<'EOF'
Could that light not have been the lantern, Miss Brisk, swinging on its hook?
EOF
  say "${BRISK[@]}" 1.0 <<'EOF'
It moved along the wall, sir. Lanterns on hooks do not do that.
EOF
  say "${CHAIR[@]}" 0.8 <<'EOF'
Dr Wendmark. You are the public analyst for the county. Will you give the Board your conclusions?
EOF
  say "${WENDMARK[@]}" 1.0 <<'EOF'
Yes, sir. The six drums held a light pitch thinner, the same as the works' own stock. The film on the lake is that thinner. The charring of the north wall is deepest behind the drum stack, up to forty-one millimetres, and falls away steadily towards the door, where it is nine to eleven millimetres below the lantern hook. In my opinion the fire began with thinner vapour at or near the drums, and not at the lantern.
EOF
  say "${COUNSEL[@]}" 0.8 <<'EOF'
But you cannot tell the Board what lit that vapour?
EOF
  say "${WENDMARK[@]}" 1.0 <<'EOF'
No. A lantern left alight, a match, a carried light, or a deliberate act, would each leave the same traces once the drums had burned. The vapour is heavier than air. It would lie along the floor of a closed store. Any naked light brought low enough would have lit it.
EOF
  say "${COUNSEL[@]}" 0.8 <<'EOF'
And if the lantern had fallen from its hook?
EOF
  say "${WENDMARK[@]}" 1.0 <<'EOF'
Then the deepest charring would be below the hook, and it is not. I have looked at that question with some care, and I do not think the lantern fell.
EOF
  say "${CHAIR[@]}" 0.8 <<'EOF'
Thank you, Doctor. The Board will rise for twenty minutes, and will then hear Mr Fask.
EOF
  say "${NARRATOR[@]}" 1.0 <<'EOF'
End of the passages from the second day. The Board reported in January. It found that the fire most probably began with thinner vapour near the drums, that the drums were kept without a licence and without the knowledge of the committee or the insurers, and that the cause of ignition could not be determined.
EOF
  room_tone 290 "$work/room.wav"
  voice_over "$work/room.wav" 2 "$work/inquiry.wav"
  encode_mp3 "$work/inquiry.wav" "Conservancy Board inquiry, second day" 6636540 \
    assets/audio/conservancy-inquiry-second-day.mp3
}

# ---------------------------------------------------------------- film

# The works' landing stage at Sallow Point, seen from the water (film only).
draw_works_landing() { # out.png
  lake_backdrop "$work/works-back.png" '#9aa3a8' '#dcdad2' '#56666c' '#1f2a2e' 71
  convert "$work/works-back.png" \
    -fill '#4a4a48' -draw "rectangle 300,420 700,640 rectangle 760,470 1000,640" \
    -fill '#2e2e2c' -draw "polygon 290,425 500,340 710,425 polygon 750,475 880,410 1010,475" \
    -fill '#222222' -draw "rectangle 560,300 590,400" \
    -fill '#1a1a1a' -draw "circle 1100,600 1100,560 rectangle 1060,600 1140,640" \
    -fill '#6b5a44' -draw "rectangle 600,640 660,800" \
    -stroke '#3d3226' -strokewidth 3 -draw "$(planks 600 660 650 796 12)" -stroke none \
    -fill '#3b3024' -draw "rectangle 596,800 604,840 rectangle 656,800 664,840" \
    -fill '#5b3a24' -draw "polygon 470,760 590,760 580,772 480,772 polygon 680,790 800,790 790,802 690,802" \
    \( -size 1600x1067 -seed 73 plasma:'#aaaaaa'-'#555555' -colorspace Gray -blur 0x12 \) \
    \( -size 1600x1067 xc:black -fill '#909090' -draw "polygon 560,300 600,300 900,0 420,0" -blur 0x40 \) \
    -compose Screen -composite "$1"
}

# A card of white text on black for the start and end of the film.
draw_card() { # out.png title line
  convert -size 1600x900 xc:'#101010' -fill '#e8e4da' -gravity center \
    -font "$SERIF_BOLD" -pointsize 64 -annotate +0-60 "$2" \
    -font "$SERIF" -pointsize 36 -annotate +0+40 "$3" \
    -font "$SERIF" -pointsize 26 -fill '#9a968c' -annotate +0+140 'A reconstruction for a fictional case' "$1"
}

make_shore_film() {
  track=()
  say "${NARRATOR[@]}" 1.5 <<'EOF'
The north shore of Lake Ardlemere, on the morning of the sixteenth of October, nineteen fifty-eight, the second day after the fire.
EOF
  say "${NARRATOR[@]}" 2.0 <<'EOF'
This is what remains of the Quillhaven Rowing Club's boathouse. The store stood at the north end, on the right. The roof fell in a little before one in the morning. Only the footing, the slipway and the keeper's cottage are left.
EOF
  say "${NARRATOR[@]}" 2.0 <<'EOF'
East of the slipway a film of thinner lies on the water. The brigade's boom of straw bales holds most of it from the reed beds, but not all. The eel fishers are already finding dead perch among the reeds.
EOF
  say "${NARRATOR[@]}" 2.0 <<'EOF'
On the sketch map, the boathouse lies near the middle of the shore. Sallow Point, with the pitch works, is eight hundred yards across the bay. A rowing boat can cross in ten minutes.
EOF
  say "${NARRATOR[@]}" 2.0 <<'EOF'
This is the works' landing stage at Sallow Point, where a skiff was found tied up wet on the morning after the fire. The night watchman says he used it himself to check the booms.
EOF
  say "${NARRATOR[@]}" 1.0 <<'EOF'
Whether that boat crossed the bay that night is a question the inquiry could not answer.
EOF
  sox "${track[@]}" "$work/commentary.wav"
  local talk seconds
  talk=$(duration_of "$work/commentary.wav")
  seconds=$(awk -v t="$talk" 'BEGIN { printf "%d", t + 7 }')

  draw_card "$work/shot-0.png" "Shoreline survey" "North shore of Lake Ardlemere, 16 October 1958"
  convert assets/images/boathouse-ruins-morning-after.jpg "$work/shot-1.png"
  convert assets/images/oil-sheen-off-the-slipway.jpg "$work/shot-2.png"
  convert assets/images/ardlemere-north-shore-map.jpg "$work/shot-3.png"
  draw_works_landing "$work/shot-4.png"
  draw_card "$work/shot-5.png" "Lake Ardlemere, 1958" "Filmed for the Conservancy Board inquiry"

  # Shot lengths in seconds: the cards are short, the four views share the rest.
  local view=$(((seconds - 8) / 4)) shots=() filters="" i frames
  shots=(4 "$view" "$view" "$view" "$((seconds - 8 - 3 * view))" 4)
  for i in 0 1 2 3 4 5; do
    frames=$((shots[i] * 25))
    filters+="[$i:v]scale=1920:-2,crop=1920:1080,zoompan=z='1+0.12*on/$frames':x='iw/2-(iw/zoom/2)':y='ih/2-(ih/zoom/2)':d=$frames:s=960x540:fps=25,"
    filters+="fade=t=in:st=0:d=0.6,fade=t=out:st=$(awk -v s="${shots[i]}" 'BEGIN { print s - 0.6 }'):d=0.6[s$i];"
  done
  filters+="[s0][s1][s2][s3][s4][s5]concat=n=6:v=1:a=0,eq=saturation=0.55,noise=alls=7:allf=t,format=yuv420p[v]"

  lake_ambience "$seconds" "$work/film-lake.wav"
  sox "$work/commentary.wav" "$work/commentary-late.wav" pad 4 0
  sox -m -v 1 "$work/commentary-late.wav" -v 1 "$work/film-lake.wav" "$work/film-sound.wav" trim 0 "$seconds"

  # Two passes, so the file comes out at the size the case calls for.
  local target_bytes=5378183 video_kbit
  video_kbit=$(awk -v b="$target_bytes" -v s="$seconds" 'BEGIN { printf "%d", b * 8 / s / 1000 * 0.955 - 128 }')
  local inputs=()
  for i in 0 1 2 3 4 5; do inputs+=(-i "$work/shot-$i.png"); done
  local pass
  for pass in 1 2; do
    local out=/dev/null format=(-f mp4)
    [ "$pass" = 2 ] && out=assets/video/shoreline-survey-film-1958.mp4
    ffmpeg -v error -y "${inputs[@]}" -i "$work/film-sound.wav" \
      -filter_complex "$filters" -map "[v]" -map 6:a \
      -c:v libx264 -preset slow -profile:v high -level 4.0 -pix_fmt yuv420p \
      -b:v "${video_kbit}k" -pass "$pass" -passlogfile "$work/x264" -threads 4 \
      -c:a aac -b:a 128k -ar 44100 -ac 2 -t "$seconds" \
      -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
      -movflags +faststart "${format[@]}" "$out"
  done
}

# ---------------------------------------------------------------- main

# The documents and the film reuse the pictures, so the pictures come first.
steps=(make_boathouse_summer make_ruins_morning make_shore_map make_oil_sheen
  make_drum_exhibit make_fire_spread make_brigade_report make_analyst_report
  make_gazette make_brisk_statement make_inquiry_day_two make_shore_film)
for step in "${steps[@]}"; do
  echo "$step" >&2
  "$step"
done
ls -l assets/*/*
