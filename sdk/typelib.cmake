# The control's type library: layout tests (the header itself is part of mvsdk).
mv_add_test(NAME mvsdk_typelib_tests
  SOURCES tests/typelib_test.cpp
  LIBS mvsdk mvwin)
