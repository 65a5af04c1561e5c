# Runs PROGRAM with ARGS in WORKDIR; fails unless it exits with STATUS, prints something that
# matches the regular expression OUTPUT (stdout and stderr together) and writes FILE.
file(MAKE_DIRECTORY "${WORKDIR}")
if(FILE)
    file(REMOVE "${WORKDIR}/${FILE}")
endif()
execute_process(COMMAND "${PROGRAM}" ${ARGS} WORKING_DIRECTORY "${WORKDIR}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}")
endif()
if(OUTPUT AND NOT "${out}${err}" MATCHES "${OUTPUT}")
    message(FATAL_ERROR "the output does not match ${OUTPUT}")
endif()
if(FILE AND NOT EXISTS "${WORKDIR}/${FILE}")
    message(FATAL_ERROR "${FILE} was not written")
endif()
