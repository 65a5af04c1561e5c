# Runs SCRIPT headless through the programs SHARED and STATIC, each with a fresh data folder
# under WORKDIR; fails unless both run every line and print the same lines.
# Usage: cmake -DSHARED=<program> -DSTATIC=<program> -DSCRIPT=<file> -DWORKDIR=<dir> -P play_alike.cmake
foreach(kind SHARED STATIC)
    file(REMOVE_RECURSE "${WORKDIR}/${kind}")
    file(MAKE_DIRECTORY "${WORKDIR}/${kind}")
    execute_process(COMMAND "${${kind}}" --headless --data "${WORKDIR}/${kind}/data"
                            --pictures "${WORKDIR}/${kind}/pictures" --script "${SCRIPT}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out_${kind} ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${${kind}}: exit status ${status}\n${out_${kind}}${err}")
    endif()
endforeach()
if(NOT out_SHARED MATCHES "\"scene\":\"DENTAL_SCENE\"")
    message(FATAL_ERROR "the script did not reach the dental step:\n${out_SHARED}")
endif()
if(NOT out_SHARED STREQUAL out_STATIC)
    message(FATAL_ERROR "the programs print different lines\n--- shared library:\n${out_SHARED}\n--- static archive:\n${out_STATIC}")
endif()
message("the shared library and the static archive play alike")
