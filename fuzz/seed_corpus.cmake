# Starts the fuzzer's corpus from a new player's file, so that it begins inside the layout.
# Called with -DGRIMBLE=<the grimble binary> -DCORPUS=<the corpus folder>.
file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}")
execute_process(COMMAND "${GRIMBLE}" save new "${CORPUS}/new_player.bin" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "grimble save new failed: ${failed}")
endif()
