#!/bin/sh
# What can be checked of the Android host without the SDK: the Java sources
# compile against our stand-ins of the few Android classes they use (stubs/),
# and the plain logic (links, single touch) behaves. The JNI glue has its own
# check in platform/android/check.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/andro.XXXXXX")
trap 'rm -rf "$out"' EXIT INT TERM

cd "$here"
# shellcheck disable=SC2046
javac --release 11 -Xlint:all -Werror -d "$out" \
  -sourcepath stubs:app/src/main/java \
  $(find app -name '*.java') $(find checks -name '*.java')

# Every class the library or the manifest names by string was built.
for cls in ZendaraActivity ZendaraRenderer NativeCodeAst zendara; do
  [ -f "$out/com/vorlane/zendara/$cls.class" ] || { echo "check.sh: $cls did not compile" >&2; exit 1; }
done

java -cp "$out" com.vorlane.zendara.HostLogicCheck
echo "android host: ok"
