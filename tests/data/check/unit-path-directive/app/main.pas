program Main;
{$UNITPATH lib}
uses A;
begin
end.
