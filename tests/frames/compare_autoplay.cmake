# Plays the autoplay twice, with the software renderer and with the GL ES renderer (headless,
# on Mesa), and compares every screen it wrote (COMPARE is compare_frames).
set(software "${WORKDIR}/software")
set(gles "${WORKDIR}/gles")
file(REMOVE_RECURSE "${WORKDIR}")
foreach(kind software gles)
    execute_process(COMMAND "${PROGRAM}" --headless --renderer ${kind} --data "${WORKDIR}/data-${kind}"
                            --autoplay "${WORKDIR}/${kind}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the autoplay with the ${kind} renderer exited with ${status}:\n${out}${err}")
    endif()
endforeach()
execute_process(COMMAND "${COMPARE}" "${software}" "${gles}" "${DIFFERENCES}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the GL ES renderer's screens do not match the software renderer's")
endif()
