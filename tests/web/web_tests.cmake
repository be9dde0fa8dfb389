# The web edition's tests, run by the desktop build's CTest (label web) against the site and
# the node runner that make web wrote into ZORANO_WEB_BUILD.
# Lessons solved, the quiz (its seconds are printed numbers) and the whole play route.
add_test(NAME web.NodePlaysLikeTheDesktop
  COMMAND bash -c "set -e; t() { bash ${CMAKE_SOURCE_DIR}/tests/web/node_trace_test.sh \
    $<TARGET_FILE:zorano> ${ZORANO_WEB_BUILD}/game/app/zorano_node.js ${CMAKE_SOURCE_DIR} \
    ${CMAKE_BINARY_DIR}/content \"$@\"; }; t L1; t L4-3; t L9-4; t quiz scenes/quiz.run; \
    t start scenes/play.run 75")
foreach(case FirstSceneAndTouchDrag SwitchSurvivesReloadAndOffline)
  add_test(NAME web.Browser.${case}
    COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser_test.js ${ZORANO_WEB_BUILD}/site ${case})
endforeach()
set_tests_properties(web.NodePlaysLikeTheDesktop web.Browser.FirstSceneAndTouchDrag
  web.Browser.SwitchSurvivesReloadAndOffline PROPERTIES LABELS web TIMEOUT 300)
