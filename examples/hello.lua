-- Hello from Torvale: printing, string formatting and a little arithmetic.
print("Hello from " .. _TORVALE_VERSION .. " on " .. _VERSION)
for i = 1, 5 do
  print(string.format("%d squared is %d", i, i * i))
end
