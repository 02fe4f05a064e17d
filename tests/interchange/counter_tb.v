// SPDX-License-Identifier: MIT
// A 4-bit counter on a 100 kHz clock, dumped as a value change dump: the
// counter steps on each rising edge, at 5 us, 15 us, 25 us, ...
`timescale 1us/1ns
module tb;
  reg clk = 0;
  reg [3:0] count = 0;
  always #5 clk = ~clk;
  always @(posedge clk) count <= count + 1;
  initial begin
    $dumpfile("counter.vcd");
    $dumpvars(0, tb);
    #200 $finish;
  end
endmodule
