# The game's content, built from the tables of content/ (see content/build.py and
# content/lessons.py), its tests, and the install layout. Included by the top CMakeLists.txt.

# Debian's python3 with python3-pil (another python3 earlier on the PATH lacks the picture
# library).
find_program(ZORANO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZORANO_PYTHON)
  find_program(ZORANO_PYTHON NAMES python3 REQUIRED)
endif()

file(GLOB CONTENT_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.tsv)
file(GLOB CONTENT_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/pictures/*.svg)
set(CONTENT_SCRIPTS ${CMAKE_SOURCE_DIR}/content/persian.py ${CMAKE_SOURCE_DIR}/content/lessons.py
  ${CMAKE_SOURCE_DIR}/content/strokes.py)
set(CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

# The lesson scenes in scenes/ are checked in; a changed table writes them again at build time.
# They wait for the voices' measured lengths, so the content is made first.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/lesson-scenes.stamp
  COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/lessons.py
          --clips ${CONTENT_DIR}/clips.tsv --stamp ${CMAKE_BINARY_DIR}/lesson-scenes.stamp
  DEPENDS ${CONTENT_TABLES} ${CONTENT_SCRIPTS} ${CMAKE_SOURCE_DIR}/games/drag_piece.cpp
          ${CONTENT_DIR}/manifest.tsv
  COMMENT "Writing the lesson scenes from content/words.tsv")

# Pictures, voices, music and the font, into build/content.
add_custom_command(
  OUTPUT ${CONTENT_DIR}/manifest.tsv
  COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/build.py --out ${CONTENT_DIR}
  DEPENDS ${CONTENT_TABLES} ${CONTENT_SCRIPTS} ${CMAKE_SOURCE_DIR}/content/build.py
          ${CMAKE_SOURCE_DIR}/games/drag_piece.cpp ${CONTENT_PICTURES}
          ${CMAKE_SOURCE_DIR}/content/package-lock.json
  COMMENT "Drawing and speaking the game's content into ${CONTENT_DIR}")
add_custom_target(content ALL
  DEPENDS ${CMAKE_BINARY_DIR}/lesson-scenes.stamp ${CONTENT_DIR}/manifest.tsv)

# Where the program looks for its scenes and content (app/asset_paths.cpp).
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/asset_paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZORANO_BUILD_DIR="${CMAKE_BINARY_DIR}" ZORANO_SOURCE_SCENES="${CMAKE_SOURCE_DIR}/scenes")

# The tests look at the built content.
target_compile_definitions(zorano_tests PRIVATE ZORANO_CONTENT_DIR="${CONTENT_DIR}")
add_dependencies(zorano_tests content)
add_test(NAME content.JoinedForms
  COMMAND ${ZORANO_PYTHON} -m unittest -v joined_forms_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.Pronunciation
  COMMAND ${ZORANO_PYTHON} -m unittest -v pronunciation_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.Strokes
  COMMAND ${ZORANO_PYTHON} -m unittest -v strokes_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.WordPictures
  COMMAND ${ZORANO_PYTHON} -m unittest -v pictures_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.ScenesMatchTheWordTable
  COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/lessons.py --check
          --clips ${CONTENT_DIR}/clips.tsv)

# Installed like a desktop game: the program, its scenes, its content, a menu entry and an icon.
include(GNUInstallDirs)
install(TARGETS zorano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorano/scenes
  FILES_MATCHING PATTERN "*.json" PATTERN "*.run")
install(DIRECTORY ${CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorano/content
  PATTERN "words.png" EXCLUDE)  # the contact sheet is for the developers
install(FILES ${CMAKE_SOURCE_DIR}/content/zorano.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CONTENT_DIR}/sprites/zorano-icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zorano.png)
add_test(NAME content.InstalledCopyStartsFromItsMenuEntry
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/content/installed_copy_test.sh ${CMAKE_BINARY_DIR})
