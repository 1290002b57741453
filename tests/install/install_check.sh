#!/usr/bin/env bash
# install_check.sh BUILD_DIR WORK_DIR: installs BUILD_DIR into a fresh prefix under WORK_DIR and
# checks what a desktop player gets. Every failure says what is wrong and exits 1.
set -uo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/home"
prefix="$work/prefix"
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

app=org.quivorn.Quivorn
share="$prefix/share"
for f in bin/quivorn share/quivorn/content/build.json share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
ls "$share/quivorn/generated/sounds/"*.wav >/dev/null 2>&1 || fail "no rendered sound clips under share/quivorn/generated/sounds"
for size in 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -f "$png" ] || fail "the ${size}x${size} icon is not installed"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims pixels"
done

desktop-file-validate "$share/applications/$app.desktop" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" || fail "appstreamcli rejects the metainfo"

# The installed program finds its own content from any working directory, with nothing pointing
# it there, and keeps the player's store in the XDG data directory.
cd "$work/elsewhere"
run() { env -u QUIVORN_CONTENT -u QUIVORN_STORE HOME="$work/home" XDG_DATA_HOME="$work/home/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"; }
report=$(run "$prefix/bin/quivorn" sim -q --scene Level1 --until 1) || fail "the installed quivorn sim --scene Level1 --until 1 failed"
grep -q '"scene": *"Level1"' <<<"$report" || fail "the installed sim did not report Level1: $report"
grep -q 'has no sounds/' <<<"$report" && fail "the installed game misses sound clips: $report"
run "$prefix/bin/quivorn" store set Coins --int 7 >/dev/null || fail "quivorn store set failed"
[ -f "$work/home/data/quivorn/prefs.sqlite" ] || fail "the store is not in \$XDG_DATA_HOME/quivorn/prefs.sqlite"
[ "$(run "$prefix/bin/quivorn" store get Coins)" = "7" ] || fail "the store did not keep Coins"

# The Debian package from the same tree: the program, its menu entry, and dependencies that
# apt can resolve (the libraries the program links and the font it reads).
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack could not build the .deb"; }
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  for need in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libbox2d fonts-dejavu-core; do
    grep -q "$need" <<<"$depends" || fail "the .deb does not depend on $need (Depends: $depends)"
  done
  contents=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/quivorn ./usr/share/applications/$app.desktop ./usr/share/quivorn/content/build.json; do
    grep -q " $f\$" <<<"$contents" || fail "the .deb lacks $f"
  done
else
  fail "dpkg-deb and dpkg-shlibdeps are needed to build the .deb (tools/bootstrap.sh installs dpkg-dev)"
fi
echo "install check: all good ($prefix)"
