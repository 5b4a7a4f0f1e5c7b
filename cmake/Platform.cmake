# The platform this build is for: "desktop" (Linux, macOS, Windows), "android" or "web" (a page in a
# browser, WebAssembly). Sources that belong to some platforms only say so by name, so no source
# needs an #ifdef for it:
#   desktop only: a folder named desktop/ or a file *_desktop.cpp
#   Android only: a folder named android/ or a file *_android.cpp
#   web only:     a folder named web/ or a file *_web.cpp
#   desktop and Android (threads, libcurl): a folder named native/, a file *_native.cpp or curl_*.cpp
# A web page, like a desktop, has no phone store: the stand-ins in desktop/ folders (the store
# simulator, the local video adapter) serve it too; *_desktop.cpp files stay desktop only.
# capy_library (cmake/Warnings.cmake) leaves out the other platforms' files.
# The toolchain decides: the NDK's sets ANDROID, emscripten's EMSCRIPTEN.
if(ANDROID)
  set(CAPY_PLATFORM android)
elseif(EMSCRIPTEN)
  set(CAPY_PLATFORM web)
else()
  set(CAPY_PLATFORM desktop)
endif()

# capy_platform_filter(out_var sources...): the sources that belong to CAPY_PLATFORM or to every
# platform.
function(capy_platform_filter out)
  set(kept)
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME)
    # Only the path inside the project counts: the checkout itself may sit under a "desktop" folder.
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    set(owner "")
    foreach(p desktop android web native)
      if(rel MATCHES "(^|/)${p}/" OR name MATCHES "_${p}\\.cpp$")
        set(owner ${p})
      endif()
    endforeach()
    if(name MATCHES "^curl_.*\\.cpp$")
      set(owner native)
    endif()
    if(owner STREQUAL native AND NOT CAPY_PLATFORM STREQUAL web)
      list(APPEND kept ${src})
    elseif(CAPY_PLATFORM STREQUAL web AND rel MATCHES "(^|/)desktop/")
      list(APPEND kept ${src})
    elseif(owner STREQUAL "" OR owner STREQUAL CAPY_PLATFORM)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# In a browser C++ exceptions are off unless asked for; the game catches some (JSON parsing).
if(CAPY_PLATFORM STREQUAL web)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
