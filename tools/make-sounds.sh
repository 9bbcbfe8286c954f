#!/usr/bin/env bash
# Synthesises the game's sound effects and its looping music with sox and encodes them to
# MP3 with lame. Usage: tools/make-sounds.sh OUT_DIR
# Sox runs in repeatable mode without dither, so every run gives the same files.
set -euo pipefail

out=${1:?usage: make-sounds.sh OUT_DIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
sx() { sox -R -D -q "$@"; }
# tone FILE SECONDS KIND PITCH [extra effects...]: one note; PITCH in semitones from A440 (%n)
tone() {
    local file=$1 len=$2 kind=$3 pitch=$4
    shift 4
    sx -n -r $rate -c 1 -b 16 "$file" synth "$len" "$kind" "$pitch" "$@"
}
# seq OUT IN...: plays the inputs one after another
seq_join() {
    local outFile=$1
    shift
    sx "$@" "$outFile"
}
encode() {
    local wav=$1 name=$2 bitrate=$3
    lame --quiet --noreplaygain -m m -b "$bitrate" --resample 44.1 "$wav" "$out/$name.mp3"
    echo "[sounds] $name.mp3"
}
# arpeggio NAME NOTE_SECONDS KIND FADE_TAIL PITCH...: a quick run of notes with a soft tail
arpeggio() {
    local name=$1 len=$2 kind=$3 tail=$4
    shift 4
    local parts=() i=0
    for p in "$@"; do
        tone "$work/${name}_$i.wav" "$len" "$kind" "$p" fade 0.005 "$len" 0.03
        parts+=("$work/${name}_$i.wav")
        i=$((i + 1))
    done
    seq_join "$work/${name}_run.wav" "${parts[@]}"
    sx "$work/${name}_run.wav" "$work/$name.wav" gain -6 pad 0 "$tail" reverb 30 50 60 gain -n -3
}

# --- effects -------------------------------------------------------------------------------
tone "$work/zav_click.wav" 0.07 sine %15 fade 0 0.07 0.06 gain -n -4
encode "$work/zav_click.wav" zav_click 64

arpeggio game_start 0.07 triangle 0.25 %3 %7 %10 %15
encode "$work/game_start.wav" game_start 64

arpeggio game_stop 0.09 triangle 0.2 %10 %3
encode "$work/game_stop.wav" game_stop 64

sx -n -r $rate -c 1 -b 16 "$work/clap1.wav" synth 0.06 pinknoise fade 0 0.06 0.05 \
    highpass 900 gain -n -4
sx "$work/clap1.wav" "$work/clap1.wav" "$work/clap1.wav" "$work/game_handclap.wav" \
    pad 0 0.1 reverb 20
encode "$work/game_handclap.wav" game_handclap 64

arpeggio game_result_score 0.06 sine 0.4 %3 %7 %10 %15 %19 %22
encode "$work/game_result_score.wav" game_result_score 64

sx -n -r $rate -c 1 -b 16 "$work/game_control_open.wav" synth 0.16 sine 420:980 \
    fade 0.01 0.16 0.08 gain -n -5
encode "$work/game_control_open.wav" game_control_open 64

sx -n -r $rate -c 1 -b 16 "$work/game_control_close.wav" synth 0.16 sine 980:420 \
    fade 0.01 0.16 0.08 gain -n -5
encode "$work/game_control_close.wav" game_control_close 64

sx -n -r $rate -c 1 -b 16 "$work/game_bee_born.wav" synth 0.12 sine 300:1400 \
    fade 0 0.12 0.05 pad 0 0.05 reverb 20 gain -n -3
encode "$work/game_bee_born.wav" game_bee_born 64

sx -n -r $rate -c 1 -b 16 "$work/game_bee_grow.wav" synth 0.3 sine 520:880 \
    tremolo 14 60 fade 0 0.3 0.1 gain -n -4
encode "$work/game_bee_grow.wav" game_bee_grow 64

arpeggio game_bee_collect 0.05 square 0.15 %14 %21
sx "$work/game_bee_collect.wav" "$work/game_bee_collect_soft.wav" lowpass 3000 gain -n -6
encode "$work/game_bee_collect_soft.wav" game_bee_collect 64

arpeggio game_honey 0.06 sine 0.25 %19 %24
encode "$work/game_honey.wav" game_honey 64

arpeggio game_diamond 0.05 sine 0.5 %27 %31 %34 %39
encode "$work/game_diamond.wav" game_diamond 64

sx -n -r $rate -c 1 -b 16 "$work/knock.wav" synth 0.05 sine 180 fade 0 0.05 0.04
arpeggio nest_chime 0.1 triangle 0.3 %7 %12 %19
sx "$work/knock.wav" "$work/knock.wav" "$work/nest_chime.wav" "$work/game_nest.wav" gain -n -3
encode "$work/game_nest.wav" game_nest 64

sx -n -r $rate -c 1 -b 16 "$work/game_room.wav" synth 0.09 sine 500:1100 \
    fade 0 0.09 0.04 pad 0 0.05 gain -n -4
encode "$work/game_room.wav" game_room 64

sx -n -r $rate -c 1 -b 16 "$work/game_pot.wav" synth 0.18 sine 700:180 \
    fade 0 0.18 0.08 pad 0 0.05 reverb 25 gain -n -3
encode "$work/game_pot.wav" game_pot 64

sx -n -r $rate -c 1 -b 16 "$work/thump.wav" synth 0.08 sine 120:60 fade 0 0.08 0.06
arpeggio daily_chime 0.08 sine 0.35 %15 %19 %22
sx "$work/thump.wav" "$work/daily_chime.wav" "$work/game_daily.wav" gain -n -3
encode "$work/game_daily.wav" game_daily 64

arpeggio game_msg 0.12 sine 0.3 %10 %15
encode "$work/game_msg.wav" game_msg 64

arpeggio levelup_run 0.1 triangle 0 %3 %7 %10
tone "$work/levelup_end.wav" 0.5 triangle %15 fade 0 0.5 0.35
sx "$work/levelup_run.wav" "$work/levelup_end.wav" "$work/game_levelup.wav" \
    gain -6 pad 0 0.2 reverb 35 gain -n -3
encode "$work/game_levelup.wav" game_levelup 64

arpeggio game_new 0.05 sine 0.3 %22 %27 %22 %27
encode "$work/game_new.wav" game_new 64

# --- music: a cheerful 16-bar loop (120 bpm, C major), melody over a bouncing bass --------
# Semitones from A440: C5=%3 D5=%5 E5=%7 F5=%8 G5=%10 A5=%12; "r" is a rest.
melody=(%3 %7 %10 %7 %12 %10 %7 r  %5 %8 %12 %8 %10 %7 %3 r
        %3 %7 %10 %15 %12 %10 %12 r %10 %8 %7 %5 %3 %5 %3 r
        %7 %10 %12 %10 %7 %5 %7 r   %8 %12 %15 %12 %10 %7 %5 r
        %3 %5 %7 %10 %12 %10 %7 %5  %3 %7 %5 %10 %3 r %3 r)
bass=(%-21 %-14 %-21 %-14 %-16 %-9 %-16 %-9 %-19 %-12 %-19 %-12 %-14 %-7 %-14 %-7
      %-21 %-14 %-21 %-14 %-16 %-9 %-16 %-9 %-19 %-12 %-14 %-7 %-21 %-14 %-21 %-21)
beat=0.25
parts=()
i=0
for n in "${melody[@]}"; do
    f="$work/m_$i.wav"
    if [ "$n" = r ]; then
        sx -n -r $rate -c 1 -b 16 "$f" trim 0 $beat
    else
        tone "$f" $beat pluck "$n" fade 0.005 $beat 0.12 gain -8
    fi
    parts+=("$f")
    i=$((i + 1))
done
seq_join "$work/melody.wav" "${parts[@]}"
parts=()
i=0
for n in "${bass[@]}"; do
    f="$work/b_$i.wav"
    tone "$f" 0.5 triangle "$n" fade 0.01 0.5 0.2 gain -12
    parts+=("$f")
    i=$((i + 1))
done
seq_join "$work/bass.wav" "${parts[@]}"
sx -m "$work/melody.wav" "$work/bass.wav" "$work/bgm_once.wav" gain -n -4
cp "$work/bgm_once.wav" "$work/game_bgm.wav"
encode "$work/game_bgm.wav" game_bgm 96
