# The web edition's tests, run by the desktop build's CTest (label web) against the site and
# the node runner that make web wrote into ZORANO_WEB_BUILD.
add_test(NAME web.NodePlaysLessonsLikeTheDesktop
  COMMAND bash -c "for s in L1 L4-3 L9-6; do bash ${CMAKE_SOURCE_DIR}/tests/web/node_trace_test.sh \
    $<TARGET_FILE:zorano> ${ZORANO_WEB_BUILD}/game/app/zorano_node.js ${CMAKE_SOURCE_DIR} \
    ${CMAKE_BINARY_DIR}/content $s || exit 1; done")
foreach(case FirstSceneAndTouchDrag SwitchSurvivesReloadAndOffline)
  add_test(NAME web.Browser.${case}
    COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser_test.js ${ZORANO_WEB_BUILD}/site ${case})
endforeach()
set_tests_properties(web.NodePlaysLessonsLikeTheDesktop web.Browser.FirstSceneAndTouchDrag
  web.Browser.SwitchSurvivesReloadAndOffline PROPERTIES LABELS web TIMEOUT 300)
