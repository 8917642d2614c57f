# The editor frame benchmark draws the editor's board on the generated data tree.
target_link_libraries(bench_editor_frame PRIVATE corvenaleditor)
