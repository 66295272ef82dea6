# Our VISA library's VXI-11 client: the replies it reads from a host.
k5830_add_fuzzer(rpc_reply LIBS visa_rpc)
