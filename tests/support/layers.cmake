# The layer of each shared test fixture here: tests/CMakeLists.txt builds one library per layer
# from these lists, and the build's layering check (cmake/check_object.cmake) gives each file
# the layer it is listed under. A header without a .cpp is listed in support_headers_<layer>.
set(support_layers core ui net)
set(support_core scratch_files.cpp standin_handler.cpp)
set(support_headers_core captured_output.h arg_words.h)
set(support_ui headless.cpp screen_text.cpp window_text.cpp)
set(support_headers_ui virtual_controller.h)
set(support_net udp_peers.cpp private_network.cpp)
