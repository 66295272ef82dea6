"""The pyvisa-py side of the stack and VXI-11 benchmarks. Its argument is the
simulator's port (a SOCKET resource) or a resource name. Reads "op count"
lines on stdin, runs the operation count times and answers
"wall_seconds cpu_seconds"."""
import sys
import time

import pyvisa

where = sys.argv[1]
inst = pyvisa.ResourceManager("@py").open_resource(
    f"TCPIP0::127.0.0.1::{int(where)}::SOCKET" if where.isdigit() else where,
    read_termination="\n", write_termination="\n", timeout=10000)

ops = {
    "idn": lambda: inst.query("*IDN?"),
    "cond": lambda: inst.query("STAT:OPER:COND?"),
    "cvt": lambda: inst.query_binary_values("SENS:DATA:CVT? (@10:19)", datatype="d",
                                            is_big_endian=True),
    "fifo": lambda: inst.query_binary_values("SENS:DATA:FIFO:PART? 1000", datatype="d",
                                             is_big_endian=True),
}
print("ready", flush=True)
for line in sys.stdin:
    name, count = line.split()
    op = ops[name]
    wall, cpu = time.perf_counter(), time.process_time()
    for _ in range(int(count)):
        op()
    print(f"{time.perf_counter() - wall} {time.process_time() - cpu}", flush=True)
