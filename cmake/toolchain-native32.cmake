# The code that knows no window built for 32-bit x86 Linux with this machine's own
# compilers (Debian's g++-multilib), so that what a 32-bit size_t can wrap is caught under
# the sanitizers on the architecture whose Windows build cannot run here.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(TORVALE_NATIVE32 ON)
