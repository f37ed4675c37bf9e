#!/bin/sh
# Syntax check of the Android glue without the NDK: the glue and the Android
# part of engine/log.cpp, compiled with __ANDROID__ against the JDK's jni.h
# and our stand-in <android/log.h>. Catches typos and API slips here; the real
# build (NDK clang, bionic) still has the last word.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ -n "${JAVA_HOME:-}" ] && [ -f "$JAVA_HOME/include/jni.h" ]; then
  jdk=$JAVA_HOME
else
  javac=$(command -v javac) || { echo "check.sh: javac not found (needed for jni.h)" >&2; exit 1; }
  jdk=$(dirname "$(dirname "$(readlink -f "$javac")")")
fi
[ -f "$jdk/include/jni.h" ] || { echo "check.sh: no jni.h under $jdk/include" >&2; exit 1; }

cxx=${CXX:-g++}
flags="-std=c++17 -fsyntax-only -Wall -Wextra -Wno-unused-parameter -Werror -D__ANDROID__"
incs="-I$root -I$here/stubs -I$jdk/include -I$jdk/include/linux"

for src in "$here/android_main.cpp" "$root/engine/log.cpp"; do
  echo "syntax: ${src#$root/}"
  # shellcheck disable=SC2086
  "$cxx" $flags $incs "$src"
done

# The JNI names the Java host declares must be the ones the library exports,
# both ways: a missing one fails only at run time, on a device.
java_dir="$root/host/android/app/src/main/java/com/vorlane/zendara"
declared=$(mktemp)
exported=$(mktemp)
trap 'rm -f "$declared" "$exported"' EXIT INT TERM
for cls in ZendaraActivity ZendaraRenderer; do
  sed -n 's/.*native [a-z]* \(native[A-Za-z]*\)(.*/\1/p' "$java_dir/$cls.java" |
    sed "s/^/Java_com_vorlane_zendara_${cls}_/"
done | sort -u >"$declared"
grep -ho 'Java_com_vorlane_zendara_[A-Za-z]*_native[A-Za-z]*' \
  "$here/android_main.cpp" "$root/app/JniEntry.cpp" | sort -u >"$exported"
echo "names: $(wc -l <"$declared") native methods declared, $(wc -l <"$exported") exported"
if [ ! -s "$declared" ] || ! cmp -s "$declared" "$exported"; then
  echo "check.sh: the Java native methods and the exported functions differ:" >&2
  diff "$declared" "$exported" >&2 || true
  exit 1
fi
echo "android glue: ok"
