#!/usr/bin/env bash
# Writes the manual page of PROGRAM from its --help and the hand-written
# sections of INCLUDE, compressed: make_page.sh PROGRAM INCLUDE VERSION OUTPUT.
# Defaults that --help prints under the user's home come out as ~/..., not as
# the home of whoever built the package; a program that makes the folder of
# such a default makes it under a scratch folder that is removed at the end.
set -euo pipefail
program=$1 include=$2 version=$3 output=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME='~' \
   "${HELP2MAN:-help2man}" --locale=C.UTF-8 --no-info --version-string="$version" --include="$include" \
            --output="$scratch/page.1" "$program")
gzip -9n -c "$scratch/page.1" >"$output.tmp"
mv "$output.tmp" "$output"
