# The parameter table, reached as ":/Config/cmdTable.txt".
qt_add_resources(veltro_resources "config"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_SOURCE_DIR}
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/Config/cmdTable.txt
)
