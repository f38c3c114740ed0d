# Precompiled headers: the standard and QtCore headers nearly every file includes are parsed once per build instead of
# once per file: a fifth less compile time for the libraries of a build from scratch (what CI does, twice), up to half
# for a small widget test.
#
# One header is precompiled (by veltro_pch) and reused by every target whose files see QtCore, so every such target must
# compile with the same options and the same Qt macros as veltro_pch does; gcc refuses a header that does not match
# (-Winvalid-pch, an error with VELTRO_WERROR) rather than silently parsing the headers again. Only QtCore headers are
# in it: QtTest's headers depend on which Qt modules a test links, and a library without QtGui must not see QtGui.
#
# A compiler cache gains nothing from them (ccache does not cache a compile that uses one unless configured to be
# sloppy about it), so a build through ccache goes without by default.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(veltro_pch_default ON)
else()
  set(veltro_pch_default OFF)
endif()
option(VELTRO_PCH "Precompile the common standard and QtCore headers (faster builds from scratch)" ${veltro_pch_default})

set(VELTRO_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque> <functional> <map> <memory> <mutex> <optional>
  <set> <string> <string_view> <thread> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QList> <QMap> <QObject> <QPointer>
  <QSettings> <QString> <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QVariant>
)

# Whether <target> sees QtCore's headers and macros: it links a Qt module, or a target of ours that passes one on.
function(veltro_pch_uses_qt target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(seen ${ARGN})
  while(libs)
    list(POP_FRONT libs lib)
    if(lib MATCHES "^Qt6::")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(TARGET "${lib}" AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        # What it passes on to its users; $<LINK_ONLY:...> entries pass on no headers and do not match TARGET.
        get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
        if(iface)
          list(APPEND libs ${iface})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# Whether a header of <target> (listed, or next to a listed source as AUTOMOC looks for it) declares a QObject or gadget.
function(veltro_pch_has_moc_headers target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(headers "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    if(source MATCHES "\\.(h|hpp)$")
      list(APPEND headers ${source})
    elseif(source MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
      list(APPEND headers ${header})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    if(EXISTS ${header})
      file(STRINGS ${header} moc_lines REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
      if(moc_lines)
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# Every target of <dir> and below.
function(veltro_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    veltro_pch_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is declared: every target that uses Qt and the project's usual options reuses the
# precompiled header. A target with options of its own (such as the sanitizer-free SVG renderer) keeps parsing.
function(veltro_apply_pch)
  if(NOT VELTRO_PCH)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/veltro_pch.cpp "// The target that owns the precompiled header.\n")
  add_library(veltro_pch STATIC ${CMAKE_BINARY_DIR}/veltro_pch.cpp)
  set_target_properties(veltro_pch PROPERTIES AUTOMOC OFF)
  target_link_libraries(veltro_pch PRIVATE Qt6::Core)
  set(headers ${VELTRO_PCH_HEADERS})
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>") # C++ only
  target_precompile_headers(veltro_pch PRIVATE ${headers})
  get_property(options DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
  veltro_pch_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(target_options ${target} COMPILE_OPTIONS)
    if(target STREQUAL "veltro_pch" OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR NOT "${target_options}" STREQUAL "${options}")
      continue()
    endif()
    veltro_pch_uses_qt(${target} uses_qt)
    if(NOT uses_qt)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM veltro_pch)
    # Loading the header costs more than an empty file: AUTOMOC's collection of the moc files of the target's headers
    # is empty when no header declares a QObject (most tests), so that one goes without.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      veltro_pch_has_moc_headers(${target} has_moc)
      if(NOT has_moc)
        get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogen_dir)
          get_target_property(binary_dir ${target} BINARY_DIR)
          set(autogen_dir ${binary_dir}/${target}_autogen)
        endif()
        set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()
