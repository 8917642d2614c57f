# The game frame benchmark plays the board on the generated data tree.
target_link_libraries(bench_game_frame PRIVATE tessarinegame)
