# System packages only (see scripts/setup.sh); nothing is vendored.
# A phone build finds the same libraries built for its ABI under CAPY_ANDROID_DEPS/<abi> (android/).
if(ANDROID AND CAPY_ANDROID_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CAPY_ANDROID_DEPS}/${ANDROID_ABI})
endif()
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(Bullet REQUIRED)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED CONFIG)
# A web page fetches through the browser (engine/net/http_client_web.cpp) and links every library
# statically (scripts/web.sh builds them).
if(NOT EMSCRIPTEN)
  find_package(CURL REQUIRED)
  find_package(kissfft CONFIG REQUIRED COMPONENTS SHARED float)
else()
  find_package(kissfft CONFIG REQUIRED COMPONENTS STATIC float)
endif()
find_package(SQLite3 REQUIRED)
# FLAC: the music sets' sounds are packed losslessly (a quarter of their WAV size). libFLAC ships
# only a pkg-config file (a web build's is under build/web-deps/prefix).
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
if(CAPY_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
endif()
if(CAPY_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()

# Built static (a web build), the SDL libraries name their targets *-static.
foreach(lib SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} ALIAS ${lib}-static)
  endif()
endforeach()

# Bullet ships no imported target; wrap the single-precision build in one.
if(NOT TARGET capy::bullet)
  add_library(capy_bullet INTERFACE)
  target_include_directories(capy_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(capy_bullet INTERFACE ${BULLET_LIBRARIES})
  add_library(capy::bullet ALIAS capy_bullet)
endif()

# JNI: the binding to the Android side's Java activity. On Android the NDK has the headers; on a
# desktop a JDK gives them, and the bridge test starts a real JVM with a class compiled by javac.
# Without a JDK the binding is left out and that test skips.
if(NOT ANDROID AND NOT EMSCRIPTEN)
  if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
    set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
  find_package(JNI COMPONENTS JVM)
  find_package(Java COMPONENTS Development)
endif()
