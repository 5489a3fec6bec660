program Main;
uses A;
begin
end.
