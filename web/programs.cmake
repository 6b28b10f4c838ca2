# The programs of the web edition: each links its body with the web backend, then binaryen's
# asyncify lets the page suspend it inside its one blocking import (sx.wait) and resume it
# (NAME.wasm, the default: every browser runs it). NAME-jspi.wasm is the same program without
# asyncify, for the browsers that suspend it themselves (JavaScript Promise Integration).
find_program(SX_WASM_OPT wasm-opt REQUIRED)
set(SX_SITE_DIR ${PROJECT_BINARY_DIR}/site)

function(sx_web_program lib exe main)
  add_executable(${exe}_linked ${main})
  set_target_properties(${exe}_linked PROPERTIES OUTPUT_NAME ${exe}-linked)
  target_link_libraries(${exe}_linked PRIVATE ${lib} sx_web sx_build_options)
  # The page calls sx_key_codes while the program is suspended: with __wasm_call_ctors
  # exported the linker does not wrap each export of the command in a run of the constructors
  # and destructors (runInBrowser calls the constructors once).
  target_link_options(${exe}_linked PRIVATE -Wl,-z,stack-size=262144
                      -Wl,--export=__wasm_call_ctors)
  add_custom_command(
    OUTPUT ${SX_SITE_DIR}/${exe}.wasm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SX_SITE_DIR}
    COMMAND ${SX_WASM_OPT} $<TARGET_FILE:${exe}_linked> --asyncify
            --pass-arg=asyncify-imports@sx.wait -O2 --strip-debug --strip-producers
            -o ${SX_SITE_DIR}/${exe}.wasm
    DEPENDS ${exe}_linked
    COMMENT "asyncify ${exe}.wasm")
  # The same program for browsers with JavaScript Promise Integration (the page's ?jspi).
  add_custom_command(
    OUTPUT ${SX_SITE_DIR}/${exe}-jspi.wasm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SX_SITE_DIR}
    COMMAND ${SX_WASM_OPT} $<TARGET_FILE:${exe}_linked> -O2 --strip-debug --strip-producers
            -o ${SX_SITE_DIR}/${exe}-jspi.wasm
    DEPENDS ${exe}_linked
    COMMENT "optimise ${exe}-jspi.wasm")
  add_custom_target(${exe} ALL DEPENDS ${SX_SITE_DIR}/${exe}.wasm ${SX_SITE_DIR}/${exe}-jspi.wasm)
endfunction()
