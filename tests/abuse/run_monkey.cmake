# Runs the monkey of PROGRAM for EVENTS events from SEED with fresh data and pictures folders in
# WORKDIR (the screenshots it takes land there);
# fails unless it exits 0 and prints its summary and its memory report. With REPLAY, plays it
# twice and fails unless both runs print the same.
function(play out)
    file(REMOVE_RECURSE "${WORKDIR}/data" "${WORKDIR}/pictures")
    execute_process(COMMAND "${PROGRAM}" --headless --data "${WORKDIR}/data" --pictures "${WORKDIR}/pictures"
                            --monkey ${EVENTS} --seed ${SEED}
                    WORKING_DIRECTORY "${WORKDIR}" RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
    message("${stdout}${stderr}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the monkey ended with status ${status}")
    endif()
    if(NOT stdout MATCHES "\"monkey\":${EVENTS},")
        message(FATAL_ERROR "no summary of ${EVENTS} events")
    endif()
    # The memory report: its figures vary from run to run, so only its presence is checked.
    if(NOT stderr MATCHES "monkey: peak resident memory of each tenth of the run \\(kB, sampled every [0-9]+ events\\):( [0-9]+)+; ")
        message(FATAL_ERROR "no memory report on stderr")
    endif()
    set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORKDIR}")
play(first)
if(REPLAY)
    play(second)
    if(NOT first STREQUAL second)
        message(FATAL_ERROR "the same seed played differently:\n${first}\n${second}")
    endif()
endif()
