#!/usr/bin/env bash
# Builds the Debian package of build tree $1 into a scratch folder and checks
# its file list, its dependencies, the manual pages against each program's
# --help, the desktop entry and the AppStream metadata, and runs lintian on it,
# failing on any error or warning. PROGRAMS names the programs it must carry.
set -euo pipefail
build=$1
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT
# The test command builds the programs alone: the manual pages and the changelog come first.
cmake --build "$build" --target tolvaro_package_docs >"$out/docs.log" 2>&1 || { cat "$out/docs.log"; exit 1; }
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/tolvaro_*.deb)
[ -f "${debs[0]}" ] || { echo "no package written"; cat "$out/cpack.log"; exit 1; }
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
desktop_id=org.tolvaro.Tolvaro
expected=(./usr/share/applications/$desktop_id.desktop ./usr/share/metainfo/$desktop_id.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/tolvaro.svg ./usr/share/icons/hicolor/128x128/apps/tolvaro.png
          ./usr/share/doc/tolvaro/copyright ./usr/share/doc/tolvaro/changelog.gz)
for program in $PROGRAMS; do expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"); done
status=0
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$files" || { echo "missing from the package: $file"; status=1; }
done
# Nothing but the programs and their files: no headers, libraries or tests.
unexpected=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$files" | grep -v '/$' || true)
[ -z "$unexpected" ] || { echo "unexpected in the package:"; echo "$unexpected"; status=1; }

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libcurl4 fonts-noto-cjk; do
  grep -q "$library" <<<"$depends" || { echo "Depends lacks $library: $depends"; status=1; }
done

root="$out/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$desktop_id.desktop" || status=1
exec_name=$(awk -F= '$1 == "Exec" { print $2 }' "$root/usr/share/applications/$desktop_id.desktop")
[ -x "$root/usr/bin/${exec_name%% *}" ] || { echo "the desktop entry starts $exec_name, not in the package"; status=1; }
# --strict: infos fail too; only pedantic hints pass.
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$desktop_id.metainfo.xml" >"$out/appstream.log" 2>&1 ||
  { echo "appstreamcli validate:"; cat "$out/appstream.log"; status=1; }
metainfo_version=$(grep -o '<release version="[^"]*"' "$root/usr/share/metainfo/$desktop_id.metainfo.xml" | cut -d'"' -f2)
changelog_version=$(zcat "$root/usr/share/doc/tolvaro/changelog.gz" | head -1 | sed -n 's/^tolvaro (\([^)]*\)).*/\1/p')
package_version=$(dpkg-deb -f "$deb" Version)
[ "$metainfo_version" = "$package_version" ] && [ "$changelog_version" = "$package_version" ] ||
  { echo "versions differ: package $package_version, changelog $changelog_version, metainfo $metainfo_version"; status=1; }

# Each manual page: read by man without a warning, a whatis line, an EXIT STATUS
# section, every option its program's --help names, and every exit code that
# --help lists after "Exit codes:".
for program in $PROGRAMS; do
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || continue
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$out/man-warnings.log" >/dev/null
  [ ! -s "$out/man-warnings.log" ] || { echo "man warns on $program.1:"; cat "$out/man-warnings.log"; status=1; }
  # Wide, unhyphenated and unjustified, so that no option is broken across lines.
  text=$(LC_ALL=C.UTF-8 MANWIDTH=250 man --nh --nj -l "$page" 2>/dev/null | col -b)
  LC_ALL=C.UTF-8 lexgrog "$page" >/dev/null || { echo "$program.1: no whatis line"; status=1; }
  exit_status=$(awk '/^EXIT STATUS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text")
  [ -n "$exit_status" ] || { echo "$program.1 has no EXIT STATUS section"; status=1; }
  help=$("$root/usr/bin/$program" --help 2>&1 </dev/null) || true
  options=$(grep -oE '(^|[][ ,(|])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" | sed 's/^[][ ,(|]//' | sort -u)
  [ -n "$options" ] || { echo "$program --help names no option"; status=1; }
  for option in $options; do
    grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" <<<"$text" ||
      { echo "$program.1 lacks $option of --help"; status=1; }
  done
  codes=$(tr '\n' ' ' <<<"$help" | grep -oE 'Exit codes:[^.]*' | grep -oE '(:|;) *[0-9]+' | grep -oE '[0-9]+' || true)
  for code in $codes; do
    grep -qE "^ +$code( |$)" <<<"$exit_status" || { echo "$program.1: EXIT STATUS lacks $code of --help"; status=1; }
  done
done

# Any error or warning fails; the informational tags (such as the Debug
# build's unfortified functions) do not.
lintian --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1 || { echo "lintian:"; cat "$out/lintian.log"; status=1; }
[ $status -eq 0 ] && echo "$(basename "$deb"): $(wc -l <<<"$files") entries, Depends: $depends; lintian clean"
exit $status
