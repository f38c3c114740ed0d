# The parameter table and the status list, reached as ":/Config/cmdTable.txt" and ":/Config/status.xml".
qt_add_resources(veltro_resources "config"
  PREFIX "/"
  BASE ${CMAKE_CURRENT_SOURCE_DIR}
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/Config/cmdTable.txt ${CMAKE_CURRENT_SOURCE_DIR}/Config/status.xml
)
