# 32-bit x86 Linux with the host's g++ and -m32, its defaults as Debian's i386 compiler has them
# (i686, x87 arithmetic); the build adds what exact doubles need. The kernel's asm headers come
# from the host's multiarch folder where gcc-multilib is not installed (it conflicts with the
# cross compilers). Runs natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
