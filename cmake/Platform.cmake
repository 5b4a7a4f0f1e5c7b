# The platform this build is for: "desktop" (Linux, macOS, Windows) or "android". Sources that belong
# to one platform only say so by name, so no source needs an #ifdef for it:
#   desktop only: a folder named desktop/ or a file *_desktop.cpp
#   Android only: a folder named android/ or a file *_android.cpp
# capy_library (cmake/Warnings.cmake) leaves out the other platform's files.
# The toolchain decides: the NDK's sets ANDROID.
if(ANDROID)
  set(CAPY_PLATFORM android)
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
    foreach(p desktop android)
      if(rel MATCHES "(^|/)${p}/" OR name MATCHES "_${p}\\.cpp$")
        set(owner ${p})
      endif()
    endforeach()
    if(owner STREQUAL "" OR owner STREQUAL CAPY_PLATFORM)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()
