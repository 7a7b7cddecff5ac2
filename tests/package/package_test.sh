#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package (lintian reporting no
# errors), extracted, and its programs run from there with the XDG folders pointing into
# it; then a library of the user's own in XDG_DATA_HOME wins over the installed sample.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 root=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

deb=$("$root/scripts/package" --build "$build" --output "$tmp/out" | tail -n1)
case "$(basename "$deb")" in
  "lexoria_${version}_$(dpkg --print-architecture).deb") ;;
  *) fail "unexpected package name $deb" ;;
esac
dpkg-deb -x "$deb" "$tmp/x"
appstreamcli validate --no-net "$tmp/x/usr/share/metainfo/pl.quadrelis.lexoria.metainfo.xml" >/dev/null \
  || fail "AppStream metadata does not validate"
for f in usr/share/applications/lexoria.desktop usr/share/icons/hicolor/scalable/apps/lexoria.svg \
         usr/share/man/man1/lexoria-cli.1.gz usr/share/lexoria/Licencja.rtf usr/share/lexoria/Zuvadaruv.sko \
         usr/share/lexoria/Lexoria/Lexoria.rdu usr/share/doc/lexoria/copyright; do
  [ -f "$tmp/x/$f" ] || fail "missing $f"
done
[ -d "$tmp/x/usr/share/lexoria/sources" ] || fail "missing the sample's sources (a first import starts from them)"
dpkg-deb -f "$deb" Depends | grep -q 'poppler-utils' || fail "Depends lacks poppler-utils: $(dpkg-deb -f "$deb" Depends)"
[ -z "$(ls "$tmp/x/usr/bin" | grep -v '^lexoria\(-cli\)\?$')" ] || fail "usr/bin holds more than the programs"

export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_DATA_DIRS="$tmp/x/usr/share" \
       XDG_CACHE_HOME="$tmp/cache" QT_QPA_PLATFORM=offscreen
[ "$("$tmp/x/usr/bin/lexoria-cli" --version)" = "lexoria-cli $version" ] || fail "--version"
titles=$("$tmp/x/usr/bin/lexoria-cli" catalogue)
[ "$(printf '%s\n' "$titles" | grep -c .)" = 15 ] || fail "the sample's catalogue: $titles"
# An HTML file is drawn by the command line's helper, found in its libexec folder.
"$tmp/x/usr/bin/lexoria-cli" export "Kodeks cywilny" --html "$tmp/kc.html" 2>/dev/null || fail "export --html"
[ -s "$tmp/kc.html" ] && [ -s "$tmp/rvimg1.bmp" ] || fail "export --html wrote no file and picture"
"$tmp/x/usr/bin/lexoria" --self-check >"$tmp/gui.txt" 2>/dev/null || fail "the browser found no library"
[ "$(head -n1 "$tmp/gui.txt")" = "library: $tmp/x/usr/share/lexoria/Lexoria/" ] || fail "browser: $(head -n1 "$tmp/gui.txt")"
[ "$(tail -n +2 "$tmp/gui.txt")" = "$titles" ] || fail "the browser's code list differs from the catalogue"

# A library of the user's own, packed into XDG_DATA_HOME, wins over the installed sample.
mkdir -p "$tmp/src"
printf '@name Kodeks pracy\nArt. 1. Kodeks pracy okre\xc5\x9bla prawa i obowi\xc4\x85zki pracownik\xc3\xb3w.\n' >"$tmp/src/kp.txt"
"$tmp/x/usr/bin/lexoria-cli" pack "$tmp/src" "$XDG_DATA_HOME/lexoria" 2>/dev/null
own=$("$tmp/x/usr/bin/lexoria-cli" catalogue)
[ "$(printf '%s\n' "$own" | grep -c .)" = 1 ] && [ "$(printf '%s\n' "$own" | grep .)" = "Kodeks pracy" ] \
  || fail "the user's library did not win: $own"
"$tmp/x/usr/bin/lexoria" --self-check >"$tmp/gui.txt" 2>/dev/null || fail "the browser found no library"
[ "$(head -n1 "$tmp/gui.txt")" = "library: $XDG_DATA_HOME/lexoria/Lexoria/" ] || fail "browser: $(head -n1 "$tmp/gui.txt")"
echo "package test: $(basename "$deb") installs, finds the sample and a user's own library"
