#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the examples use (Debian 12).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libnetcdf-dev netcdf-bin libnetcdf-c++4-dev
  libudunits2-dev libudunits2-data
  libgdal-dev gdal-bin
  libpugixml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  python3-netcdf4 libdap-bin nco
  python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
