program Main;
uses Alpha;
begin
end.
