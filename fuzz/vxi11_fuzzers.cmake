# The simulator's VXI-11 side: record marking, RPC calls and their XDR arguments.
k5830_add_fuzzer(rpc_record LIBS k5830_sim_server)
