# CLI11 and nlohmann-json are header-only and come from the build machine's
# packages. Only their own folders go on the include path: the machine's
# whole /usr/include would put its C library's headers before WebAssembly's.
set(MORVANE_HOST_INCLUDE /usr/include CACHE PATH "Where the machine's CLI and nlohmann headers are")
set(morvane_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${morvane_host_headers})
foreach(folder CLI nlohmann)
  if(NOT EXISTS ${MORVANE_HOST_INCLUDE}/${folder})
    message(FATAL_ERROR "${MORVANE_HOST_INCLUDE}/${folder} is missing: scripts/web installs it")
  endif()
  file(CREATE_LINK ${MORVANE_HOST_INCLUDE}/${folder} ${morvane_host_headers}/${folder} SYMBOLIC)
endforeach()
foreach(target CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${morvane_host_headers})
endforeach()
