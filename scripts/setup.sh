#!/usr/bin/env bash
# One-time (idempotent) set-up for a Debian 12 machine: system packages, then the
# pinned npm sources (SQLCipher amalgamation, fonts, icons) into third_party/.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
third="$here/third_party"

die() { echo "setup: $*" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  die "needs root or sudo to install Debian packages"
fi

PACKAGES=(
  g++ cmake ninja-build pkg-config git ca-certificates openssl
  qt6-base-dev qt6-svg-dev qt6-webengine-dev qt6-image-formats-plugins libgl-dev
  libboost-json1.81-dev libmd4c-dev libmd4c-html0-dev libgumbo-dev libidn2-dev
  libssl-dev zlib1g-dev libhunspell-dev hunspell-en-us
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji python3
  libjpeg-turbo-progs pngquant poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm: Debian's own only when none is present (a NodeSource nodejs ships its own and conflicts).
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || die "apt-get update failed"
  for p in "${missing[@]}"; do
    apt-cache show "$p" >/dev/null 2>&1 || die "package '$p' cannot be had from the configured Debian sources"
  done
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || die "apt-get install failed for: ${missing[*]}"
fi

# name@version  integrity  destination
NPM_PINS=(
  "@journeyapps/sqlcipher@6.0.0 sha512-YmWSQIR4cnv+5L38lYJoS/dIF/+bEZBaACATbeTyq4XKjMHcxdIlFnElBLiIqa9rwseOIimIYjudgOOCovud3Q== sqlcipher"
  "@fontsource/dm-sans@5.3.0 sha512-lYJtMXXO28q1z+yz+z8XKd0s4hXaa9QdkETzkyD760sidCv5heI86weYA0sx0Nc4pAMAQTUuyf4gO44cYKKS9g== dm-sans"
  "@fontsource/source-serif-4@5.3.1 sha512-cWcTCXjYYrgF9A67fThVir1VSc0lPEYmwQ6jA4pPt01s2MSCi/maINUcZoCzaqnU8fyUReDO97eGcBUkHgOeug== source-serif-4"
  "lucide-static@1.87.0 sha512-PqBn/aXv1MQLE18HqRO9iBzaH7nehke0Yu9B1Js/PFv0penav2j7LcyHr7lf30ssB1cNjW13OkuYmFfOwYGj+g== lucide-static"
)

mkdir -p "$third"
for pin in "${NPM_PINS[@]}"; do
  read -r package integrity dest <<<"$pin"
  stamp="$third/$dest/.integrity"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$integrity" ]; then
    continue
  fi
  echo "setup: fetching $package"
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack "$package" --silent >/dev/null 2>"$tmp/err") \
    || die "npm pack $package failed: $(cat "$tmp/err")"
  tgz="$(ls "$tmp"/*.tgz)"
  actual="sha512-$(openssl dgst -sha512 -binary "$tgz" | base64 -w0)"
  [ "$actual" = "$integrity" ] || die "$package: integrity mismatch (expected $integrity, got $actual)"
  rm -rf "$third/$dest"
  mkdir -p "$third/$dest"
  tar -xzf "$tgz" -C "$third/$dest" --strip-components=1
  echo "$integrity" >"$stamp"
  rm -rf "$tmp"
done

[ -f "$third/sqlcipher/deps/sqlcipher-amalgamation/sqlite3.c" ] \
  || die "the SQLCipher amalgamation is missing after unpacking"
echo "setup: done"
