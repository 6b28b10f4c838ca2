# Cross build for WebAssembly (wasm32-wasi) with Debian's clang-16, wasi-libc and the
# wasm32 libc++ (packages clang-16, lld-16, wasi-libc, libc++-16-dev-wasm32,
# libc++abi-16-dev-wasm32, libclang-rt-16-dev-wasm32). It describes the toolchain alone; the
# preset "web" uses it and sets the project's options (SX_WEB=ON, BUILD_TESTING=OFF).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc installs under /usr/include/wasm32-wasi and /usr/lib/wasm32-wasi, which clang
# finds with the sysroot /usr; libc++'s headers sit in a folder of their own.
set(CMAKE_SYSROOT /usr)
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem /usr/include/wasm32-wasi/c++/v1 -fno-exceptions")
# clang runs wasm-opt itself when it finds it; the build runs it once, after asyncify.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-debug")
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
