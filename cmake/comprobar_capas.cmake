# Fails when a source file includes a header of a layer above its own, or
# when a view or the command line includes a storage header that writes or
# decrypts: those go through the general state. Run by CTest as "capas":
#   cmake -DRAIZ=<source folder> -P cmake/comprobar_capas.cmake
#
# Every include of the project's own headers names its layer
# ("storage/archivos.h"), so the first folders of the path tell it.

# folder of the including file | layers it may include
set(capas
  "app/storage|storage"
  "app/glyphs|glyphs"
  "app/navegador|navegador,storage"
  "app/codigos|codigos,storage"
  "app/salud|salud,storage"
  "app/state|state,storage,transfer,navegador"
  "app/transfer|transfer,storage"
  "app/icons|icons,storage,glyphs"
  "app/views/material|views/material,glyphs"
  "app/views|views,views/material,state,storage,transfer,icons,glyphs,navegador"
  "host/cli|cli,state,storage,transfer,navegador"
  "host/navegador|navegador")
set(solo_por_el_estado storage/archivos.h storage/clave_maestra.h storage/cifrado.h)
set(por_el_estado_en app/views host/cli)

set(fallos "")
foreach(entrada IN LISTS capas)
  string(REPLACE "|" ";" partes "${entrada}")
  list(GET partes 0 carpeta)
  list(GET partes 1 permitidas)
  string(REPLACE "," ";" permitidas "${permitidas}")
  file(GLOB fuentes RELATIVE ${RAIZ} ${RAIZ}/${carpeta}/*.h ${RAIZ}/${carpeta}/*.cpp)
  foreach(fuente IN LISTS fuentes)
    file(STRINGS ${RAIZ}/${fuente} lineas REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(linea IN LISTS lineas)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" incluido "${linea}")
      string(REGEX REPLACE "/[^/]+$" "" capa "${incluido}")
      if(capa STREQUAL incluido)
        continue() # a header of its own folder named without a layer
      endif()
      list(FIND permitidas "${capa}" encontrada)
      if(encontrada EQUAL -1)
        list(APPEND fallos "${fuente} includes ${incluido}: ${carpeta} may only include ${permitidas}")
      endif()
      list(FIND por_el_estado_en "${carpeta}" vista)
      list(FIND solo_por_el_estado "${incluido}" reservado)
      if(NOT vista EQUAL -1 AND NOT reservado EQUAL -1)
        list(APPEND fallos "${fuente} includes ${incluido}: vault files are written and decrypted only through the general state")
      endif()
    endforeach()
  endforeach()
endforeach()

if(fallos)
  list(JOIN fallos "\n" texto)
  message(FATAL_ERROR "Layer violations:\n${texto}")
endif()
