# Installs the build tree into a temporary prefix, builds the consumer project against the installed
# package and runs it on a demo car. Variables: BUILD_DIR, SOURCE_DIR, WORK_DIR, CXX, CXX_FLAGS,
# LINKER_FLAGS, GENERATOR, CAR.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(installed lib/libshowroom.so include/showroom/module/ShowroomModule.h share/showroom/content/shaders
        share/showroom/java/showroom-glue.jar lib/cmake/showroom/showroomConfig.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the consumer project did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the consumer project did not build")
endif()
execute_process(COMMAND ${WORK_DIR}/build/preview-car ${CAR} ${WORK_DIR}/car.png RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${WORK_DIR}/car.png)
  message(FATAL_ERROR "the consumer did not preview ${CAR}")
endif()
message(STATUS "consumer previewed ${CAR}")
