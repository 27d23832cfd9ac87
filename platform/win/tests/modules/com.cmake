# In-process COM servers for the object-creation tests.
add_library(mvtest_comserver SHARED com_test_server.cpp)
target_link_libraries(mvtest_comserver PRIVATE mvwin)
set_target_properties(mvtest_comserver PROPERTIES PREFIX "" OUTPUT_NAME "mvtest_comserver" SUFFIX ".dll")

add_library(mvtest_comserver_noexport SHARED com_test_server_noexport.cpp)
set_target_properties(mvtest_comserver_noexport PROPERTIES PREFIX "" OUTPUT_NAME "mvtest_comserver_noexport"
                                                           SUFFIX ".dll")

if(MV_TESTS)
  add_dependencies(mvwin_tests mvtest_comserver mvtest_comserver_noexport)
endif()
