# The letters and their strokes (content/letters.tsv, content/strokes.tsv), built into the game
# for the tracing board: games/tracing.cpp includes each as a raw string literal. Included by
# the top CMakeLists.txt and by the web edition's platform/web/web.cmake, after zorano_game.
foreach(table letters strokes)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/content/${table}.tsv)
  file(READ ${CMAKE_SOURCE_DIR}/content/${table}.tsv ZORANO_TABLE)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/${table}_table.inc
    CONTENT "R\"${table}(@ZORANO_TABLE@)${table}\"\n" @ONLY)
endforeach()
target_include_directories(zorano_game PRIVATE ${CMAKE_BINARY_DIR}/generated)
