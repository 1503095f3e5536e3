# Libraries the engine opens while it runs (engine/platform/SharedLibrary) instead of linking
# them: the file names to open, for the one source file that opens each.

# The file names the system's loader knows the shared library of an imported target by: its
# SONAME (from the target, else read from the library file), then the given fallbacks.
function(kw_runtime_library_names out target)
  set(names)
  get_target_property(soname ${target} IMPORTED_SONAME)
  if(soname)
    list(APPEND names ${soname})
  elseif(CMAKE_READELF)
    set(location)
    foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NOCONFIG)
      get_target_property(found ${target} ${property})
      if(found AND NOT location)
        set(location ${found})
      endif()
    endforeach()
    if(location)
      execute_process(COMMAND ${CMAKE_READELF} -d ${location} OUTPUT_VARIABLE dynamic
                      ERROR_QUIET RESULT_VARIABLE failed)
      if(NOT failed AND dynamic MATCHES "Library soname: \\[([^]]+)\\]")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  list(APPEND names ${ARGN})
  list(REMOVE_DUPLICATES names)
  if(NOT names)
    message(FATAL_ERROR "no file name to open ${target} by at run time")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Gives _source the definition _macro: the names of kw_runtime_library_names as a list of C
# string literals, ready for a braced list ({_macro}).
function(kw_runtime_library source macro target)
  kw_runtime_library_names(names ${target} ${ARGN})
  list(TRANSFORM names PREPEND "\"")
  list(TRANSFORM names APPEND "\"")
  list(JOIN names "," literals)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "${macro}=${literals}")
endfunction()

# The fallbacks per platform, when the library file names no SONAME (or is not an ELF file).
if(WIN32)
  set(KW_MIXER_FALLBACK SDL2_mixer.dll)
  set(KW_IMAGE_FALLBACK SDL2_image.dll)
  set(KW_CURL_FALLBACK libcurl.dll libcurl-x64.dll)
elseif(APPLE)
  set(KW_MIXER_FALLBACK libSDL2_mixer-2.0.0.dylib libSDL2_mixer.dylib)
  set(KW_IMAGE_FALLBACK libSDL2_image-2.0.0.dylib libSDL2_image.dylib)
  set(KW_CURL_FALLBACK libcurl.4.dylib libcurl.dylib)
else()
  set(KW_MIXER_FALLBACK libSDL2_mixer-2.0.so.0 libSDL2_mixer.so)
  set(KW_IMAGE_FALLBACK libSDL2_image-2.0.so.0 libSDL2_image.so)
  set(KW_CURL_FALLBACK libcurl.so.4 libcurl.so)
endif()
