program Main;
uses Alpha, Nowhere;
begin
end.
