# Roboto from Debian's fonts-roboto-unhinted, compiled in as a Qt resource
# with the code that loads it; the application and the view tests link it.
set(ARCAVO_ROBOTO_DIR /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
    CACHE PATH "Folder of Roboto's TTF files")
set(roboto_files "")
foreach(face Regular Medium Bold)
  set(source ${ARCAVO_ROBOTO_DIR}/Roboto-${face}.ttf)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} not found: run scripts/setup")
  endif()
  configure_file(${source} ${CMAKE_CURRENT_BINARY_DIR}/fuentes/Roboto-${face}.ttf COPYONLY)
  list(APPEND roboto_files ${CMAKE_CURRENT_BINARY_DIR}/fuentes/Roboto-${face}.ttf)
endforeach()
add_library(arcavo_fuentes_incluidas STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/fuentes_incluidas.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuentes_incluidas.h)
target_include_directories(arcavo_fuentes_incluidas PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(arcavo_fuentes_incluidas PUBLIC Qt6::Gui)
qt_add_resources(arcavo_fuentes_incluidas roboto_font
  PREFIX "/fuentes"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/fuentes
  FILES ${roboto_files})

# data/app.so for Windows: a DLL with that name exporting arcavo_app_main,
# with Qt, its Windows platform plugin, the C++ runtime and the fonts inside,
# so the bundle needs nothing beside it. Included from app/views.
add_library(arcavo_app SHARED ${CMAKE_CURRENT_SOURCE_DIR}/punto_de_entrada_windows.cpp)
target_link_libraries(arcavo_app PRIVATE arcavo_views arcavo_fuentes_incluidas user32)
set_target_properties(arcavo_app PROPERTIES
  OUTPUT_NAME app
  PREFIX ""
  SUFFIX ".so"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data)
# Only the entry point is exported, and the bundle ships without symbols.
target_link_options(arcavo_app PRIVATE -Wl,--exclude-all-symbols -Wl,--no-undefined
  $<$<CONFIG:Release>:-s>)
qt_import_plugins(arcavo_app INCLUDE Qt6::QWindowsIntegrationPlugin)

