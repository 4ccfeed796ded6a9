#!/bin/sh
# Builds changed copies of the library and checks that the ABI comparison tells them apart:
# an added free function is compatible; a removed operation and a changed virtual table are not.
#   changed-copy.sh SOURCE_DIR LIBRARY
set -e
src="$1"
library="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build() {
  rm -rf "$work/copy"
  mkdir "$work/copy"
  for part in CMakeLists.txt cmake include kpllocale foundation model formula format numfmt mapping settings diagnostics; do
    cp -R "$src/$part" "$work/copy/"
  done
  (cd "$work/copy" && eval "$1")
  cmake -S "$work/copy" -B "$work/copy/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSSMODEL_BUILD_TESTS=OFF \
    -DSSMODEL_BUILD_EXAMPLES=OFF -DSSMODEL_BUILD_TOOLS=OFF -DSSMODEL_INSTALL=OFF > "$work/log" 2>&1
  cmake --build "$work/copy/build" --target ssmodel -j 4 >> "$work/log" 2>&1 || { cat "$work/log"; exit 2; }
}

expect() {
  set +e
  sh "$src/scripts/abi.sh" compare "$library" "$work/copy/build/libssmodel.so" > "$work/out" 2>&1
  status=$?
  set -e
  if [ "$status" -ne "$1" ]; then
    cat "$work/out"
    echo "changed-copy: $2: the comparison ended with $status, expected $1" >&2
    exit 1
  fi
  echo "changed-copy: $2: ended with $status as expected"
}

# An added free function.
build "sed -i 's|^#endif  // SSMODEL_SSSTATUS_H|extern \"C\" SSMODEL_API long SSAbiAddition();\n&|' include/SSStatus.h; \
  printf 'extern \"C\" SSMODEL_API long SSAbiAddition() { return 0; }\n' >> foundation/DTwip.cpp"
grep -q SSAbiAddition "$work/copy/include/SSStatus.h" || { echo "changed-copy: the addition was not made" >&2; exit 2; }
expect 0 "an added free function"

# A removed operation: DCellLine::SetNotHidden.
build "sed -i '/    long SetNotHidden();/d' include/model/DCellLine.h; \
  sed -i '/^long DCellLine::SetNotHidden() {/,/^}/d' model/DCellLine.cpp"
grep -q SetNotHidden "$work/copy/include/model/DCellLine.h" && { echo "changed-copy: the removal was not made" >&2; exit 2; }
expect 1 "a removed operation"

# A changed virtual table: a new virtual operation before the others of DSSDimension.
build "sed -i 's|^    virtual long SetStart(const DCoord\\* c);|    virtual void Added();\n&|' include/model/DSSDimension.h; \
  printf 'void DSSDimension::Added() {}\n' >> model/DSSDimension.cpp"
grep -q "virtual void Added" "$work/copy/include/model/DSSDimension.h" || { echo "changed-copy: the virtual was not added" >&2; exit 2; }
expect 1 "a changed virtual table"
