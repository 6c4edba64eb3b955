#!/bin/sh
# Compiler and linker launcher of the product's targets: runs the win32 thread model variant of
# the project's compiler (i686-w64-mingw32-g++-posix becomes i686-w64-mingw32-g++-win32), so
# that the deliverables link the compiler runtime built on the Win32 API alone, without the
# POSIX thread library the tests' compiler brings in.
compiler=$1
shift
case "$compiler" in
  *-posix) compiler="${compiler%-posix}-win32" ;;
esac
exec "$compiler" "$@"
