# The folder layers of the tree: a folder may include its own headers and those of lower
# layers, never those of a higher one; folders on one layer may include each other.
#   engine < platform < state < shell < kit < economy, rewards < steps, minigames < game < app
# A call that must go upwards is a hook of the lower folder, which game/ fills (wireGame()).
# Usage: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
# Prints every include that goes upwards (file and include) and fails when there is one.
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<the tree to check>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(layers engine platform state shell kit "economy|rewards" "steps|minigames" game app)
set(rank 0)
foreach(layer IN LISTS layers)
    string(REPLACE "|" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
set(checked 0)
foreach(layer IN LISTS layers)
    string(REPLACE "|" ";" folders "${layer}")
    foreach(from IN LISTS folders)
        file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${from}/*.h" "${SOURCE_DIR}/${from}/*.cpp")
        foreach(source IN LISTS sources)
            math(EXPR checked "${checked} + 1")
            file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][a-z]+/")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([a-z]+)/.*$" "\\1" to "${line}")
                if(DEFINED rank_${to} AND rank_${to} GREATER rank_${from})
                    string(STRIP "${line}" line)
                    message("${source}: ${line}: ${from}/ may not include ${to}/, a higher layer")
                    math(EXPR faults "${faults} + 1")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "check_layers: no source found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "check_layers: ${faults} include(s) go upwards; make each call a hook of the lower folder")
endif()
message("check_layers: ${checked} files, every include goes downwards")
