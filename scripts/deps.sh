#!/bin/sh
# Installs the Debian packages the build needs when they are missing.
#   scripts/deps.sh          the library, its tests and examples
#   scripts/deps.sh bench    and Google Benchmark
#   scripts/deps.sh fuzz     and clang with its fuzzer runtime
#   scripts/deps.sh docs     and Doxygen with Python (the API reference), abigail-tools (the
#                            exported interface against its recorded baseline)
#   scripts/deps.sh modules  and libxlsxwriter (the xlsx writer module), LibreOffice (the
#                            application whose files the module tests read and which checks
#                            the files they write),
#                            ISA-L (inflating zip entries and gzip streams in the package layer),
#                            zlib (the conversion benchmark's workbook generator), time (its
#                            peak-memory figures), unzip (the writer's tests look into the
#                            xlsx files they write), xmllint (they check those parts are
#                            well-formed XML), Dask distributed (ssconv past one machine) and
#                            Gnumeric (its ssconvert is a peer in the ods benchmark)
set -e
packages="cmake g++ make pkg-config libicu-dev libgtest-dev"
for extra in "$@"; do
  case "$extra" in
    bench) packages="$packages libbenchmark-dev" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    docs) packages="$packages doxygen python3 abigail-tools" ;;
    modules) packages="$packages libxlsxwriter-dev libreoffice-calc-nogui libisal-dev libfast-float-dev zlib1g-dev time unzip libxml2-utils python3-distributed gnumeric" ;;
  esac
done
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
