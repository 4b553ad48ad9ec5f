-- Questions: prompt asks for a line of text, confirm for Yes, No or Cancel, and alert
-- just tells. Each waits until it is answered. A number-guessing game shows all three.
-- Cancel any question, or press Shift+F7, to stop.

local name = prompt("What is your name?", "Guess my number")
if name == nil then
  print("No name, no game. Goodbye!")
  return
end
if name == "" then name = "stranger" end
alert("Hello, " .. name .. "!\nI am thinking of a number from 1 to 100.", "Guess my number")

local function play()
  local secret = math.random(100)
  local tries = 0
  while true do
    local answer = prompt("Your guess, " .. name .. "?", "Try " .. (tries + 1))
    if answer == nil then return nil end
    -- prompt always gives text; tonumber tells whether it is a number.
    local guess = tonumber(answer)
    if guess == nil then
      alert("\"" .. answer .. "\" is not a number.")
    else
      tries = tries + 1
      if guess < secret then
        alert(guess .. " is too small.")
      elseif guess > secret then
        alert(guess .. " is too big.")
      else
        return tries
      end
    end
  end
end

-- confirm gives true for Yes, false for No and nil for Cancel.
repeat
  local tries = play()
  if tries == nil then break end
  print(string.format("%s found the number in %d tries.", name, tries))
  local again = confirm("Found it in " .. tries .. " tries!\nPlay again?", "Well done")
until again ~= true
print("Thanks for playing, " .. name .. ".")
