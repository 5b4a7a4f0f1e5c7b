#!/usr/bin/env bash
# Compiles the phone's branches on this machine: the Android platform file and the JNI binding, as a
# phone build would (__ANDROID__ on, the JNI binding in), against a JDK's JNI headers where no NDK is
# installed. Nothing is linked; this only keeps the phone's code from going unbuilt.
#   scripts/android_compile_check.sh [compiler]   (default: $CXX, else c++)
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=${1:-${CXX:-c++}}
jni=""
for dir in ${JAVA_HOME:+"$JAVA_HOME/include"} /usr/lib/jvm/*/include; do
  if [[ -f "$dir/jni.h" ]]; then jni=$dir; break; fi
done
if [[ -z "$jni" ]]; then
  echo "android compile check: no JDK with include/jni.h under /usr/lib/jvm (set JAVA_HOME)" >&2
  exit 1
fi
# jni.h includes jni_md.h from the folder of the JDK's own system.
jni_md=$(dirname "$(find "$jni" -name jni_md.h | head -n 1)")

sdl_flags=$(pkg-config --cflags sdl2 2>/dev/null || echo "-I/usr/include/SDL2")
files=(game/platform/platform_android.cpp engine/platform/jni_activity.cpp)
for f in "${files[@]}"; do
  # shellcheck disable=SC2086 # the pkg-config flags are several words
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wno-missing-field-initializers -Werror \
    -D__ANDROID__=1 -DCAPY_HAVE_JNI=1 -DGLM_FORCE_RADIANS -DGLM_ENABLE_EXPERIMENTAL \
    -I. -isystem "$jni" -isystem "$jni_md" $sdl_flags -isystem /usr/include/bullet "$f"
done
echo "android compile check: ${files[*]} compile with the Android branches on (JNI headers from $jni)"
