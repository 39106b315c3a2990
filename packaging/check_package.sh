#!/usr/bin/env bash
# Builds the Debian package of build tree $1 into a scratch folder and checks
# its file list, its dependencies and its desktop entry. PROGRAMS names the
# programs it must carry.
set -euo pipefail
build=$1
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/tolvaro_*.deb)
[ -f "${debs[0]}" ] || { echo "no package written"; cat "$out/cpack.log"; exit 1; }
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
expected=(./usr/share/applications/tolvaro.desktop ./usr/share/icons/hicolor/scalable/apps/tolvaro.svg
          ./usr/share/icons/hicolor/128x128/apps/tolvaro.png)
for program in $PROGRAMS; do expected+=("./usr/bin/$program"); done
status=0
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$files" || { echo "missing from the package: $file"; status=1; }
done
# Nothing but the programs and their desktop files: no headers, libraries or tests.
unexpected=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$files" | grep -v -e '/$' -e '^\./usr/share/doc/' || true)
[ -z "$unexpected" ] || { echo "unexpected in the package:"; echo "$unexpected"; status=1; }

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libcurl4 fonts-noto-cjk; do
  grep -q "$library" <<<"$depends" || { echo "Depends lacks $library: $depends"; status=1; }
done

dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/tolvaro.desktop" || status=1
exec_name=$(awk -F= '$1 == "Exec" { print $2 }' "$out/root/usr/share/applications/tolvaro.desktop")
[ -x "$out/root/usr/bin/${exec_name%% *}" ] || { echo "the desktop entry starts $exec_name, not in the package"; status=1; }
[ $status -eq 0 ] && echo "$(basename "$deb"): $(wc -l <<<"$files") entries, Depends: $depends"
exit $status
